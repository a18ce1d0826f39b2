#pragma once
// The real scene, launched as the program launches it but with no window: it draws into a
// software renderer on a plain surface, and tests read its pixels.
#include <memory>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/backend/Host.h"
#include "platform/backend/headless/HeadlessServices.h"
#include "platform/render/SceneRenderer.h"
#include "tests/support/Harness.h"

namespace zt {

class RenderedGame {
 public:
  explicit RenderedGame(int width = 1080, int height = 1920, unsigned long long seed = 1);
  ~RenderedGame();

  zk::Engine& Engine() { return app_->GetEngine(); }
  zk::Scene& Scene() { return Engine().GetScene(); }
  zk::SceneObject& Object(const std::string& name);
  template <class T>
  T& Component() {
    T* c = Scene().FindComponent<T>();
    if (!c) throw std::runtime_error("no such component in the scene");
    return *c;
  }

  void Frames(int count);  // 1/60 s each, rendered as the window would
  void Press(const std::string& buttonObject);
  void Draw(const zk::render::DrawState& state = {});  // the current frame, again, at the current time
  zk::Color Pixel(int x, int y) const;
  SDL_Surface* Surface() const { return surface_.get(); }
  zk::render::SceneRenderer& Renderer() { return *renderer_; }
  // Design units to pixels of the surface (the canvas fills it when the aspect matches).
  zk::Vec2 ToPixels(zk::Vec2 design) const;
  void SaveBmp(const std::string& path) const;  // for looking at a failure

 private:
  TempHome home_;
  zk::LaunchSettings settings_;
  zk::HeadlessServices services_;
  zk::NullAudioOutput audio_;
  std::unique_ptr<zk::AppInstance> app_;
  zk::render::SurfacePtr surface_;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<zk::render::SceneRenderer> renderer_;
};

// The shared fonts: opening the CJK collection once is enough for a whole test binary.
std::shared_ptr<zk::render::FontSet> SharedFonts();

}  // namespace zt
