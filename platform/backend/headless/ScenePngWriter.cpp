/*
 * Renders a scene into an in-memory surface and saves the pixels as a PNG. The constructor builds
 * each stage only if the one before succeeded, so a null renderer_ is the one sign of a failed
 * setup that Save has to check.
 */
#include "platform/backend/headless/ScenePngWriter.h"

#include "platform/files/DurableWrite.h"
#include "platform/image/Encoders.h"
#include "platform/render/SceneRenderer.h"

namespace zk {

ScenePngWriter::ScenePngWriter(int width, int height, const std::string& language)
    : surface_(render::NewSurface(width, height)) {
  if (surface_) sdl_ = SDL_CreateSoftwareRenderer(surface_.get());
  if (sdl_) renderer_ = std::make_unique<render::SceneRenderer>(sdl_);
  if (renderer_) renderer_->DrawsOn(surface_.get());
  if (renderer_) renderer_->Fonts().SetLanguage(language);
}

ScenePngWriter::~ScenePngWriter() {
  // The scene renderer was built on sdl_, so it goes first; surface_, the target of both, is freed
  // after this body.
  renderer_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
}

bool ScenePngWriter::Save(Engine& engine, const std::filesystem::path& file, std::string& problem) {
  if (!renderer_) {
    problem = "no software renderer";
    return false;
  }
  render::DrawState state;
  state.time = engine.Time().time;
  renderer_->Draw(engine.GetScene(), state);
  RgbImage image(surface_->w, surface_->h);
  // Rows are packed at three bytes a pixel: a 100-pixel-wide picture has a pitch of 300.
  if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGB24, image.rgb.data(), image.width * 3) != 0) {
    problem = SDL_GetError();
    return false;
  }
  EncodedImage png = EncodePng(image);
  if (!png.Ok()) {
    problem = png.error;
    return false;
  }
  return WriteFileDurably(file, {reinterpret_cast<const char*>(png.bytes.data()), png.bytes.size()}, problem);
}

}  // namespace zk
