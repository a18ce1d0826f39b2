/*
 * Runs the game against an SDL software renderer that draws into a surface in memory, so tests can
 * read its pixels. Both constructors end in MakeSurface, which builds the surface, the SDL
 * renderer and the scene renderer in that order, then hooks Draw into the engine. Pixel, Pixels
 * and SaveBmp read whatever the last draw left there. Object and Press throw when a name is not
 * found or a button is not shown, which stops a test at the wrong step.
 */
#include "tests/render/RenderedGame.h"

#include "Assets/Scene/MainScene.h"
#include "platform/ui/Image.h"

namespace zt {
namespace {
GameOptions Seeded(unsigned long long seed) {
  GameOptions o;
  o.seed = seed;
  return o;
}
}  // namespace

std::shared_ptr<zk::render::FontSet> SharedFonts() {
  static auto fonts = std::make_shared<zk::render::FontSet>();
  return fonts;
}

RenderedGame::RenderedGame(int width, int height, unsigned long long seed) : game_(Seeded(seed)) {
  game_.Recorder().enabled = false;
  MakeSurface(width, height);
}

RenderedGame::RenderedGame(const GameOptions& options) : game_(options) {
  game_.Recorder().enabled = false;
  MakeSurface(static_cast<int>(options.screen.x), static_cast<int>(options.screen.y));
}

void RenderedGame::MakeSurface(int width, int height) {
  surface_ = zk::render::NewSurface(width, height);
  sdl_ = SDL_CreateSoftwareRenderer(surface_.get());
  if (!sdl_) throw std::runtime_error(std::string("no software renderer: ") + SDL_GetError());
  renderer_ = std::make_unique<zk::render::SceneRenderer>(sdl_, SharedFonts());
  renderer_->DrawsOn(surface_.get());
  game_.Wait(1.0);  // past the splash, which covers the screens for the first second
  // Installed after the wait, so the frames of that first second are not drawn through it.
  GetEngine().renderHook = [this] { Draw(); };
}

RenderedGame::~RenderedGame() {
  // The hook captures this object and goes first. The scene renderer draws through the SDL
  // renderer, so it is released before that is destroyed.
  GetEngine().renderHook = nullptr;
  renderer_.reset();
  SDL_DestroyRenderer(sdl_);
}

zk::SceneObject& RenderedGame::Object(const std::string& name) {
  zk::SceneObject* o = Scene().FindObject(name);
  if (!o) throw std::runtime_error("no object " + name);
  return *o;
}

void RenderedGame::Press(const std::string& buttonObject) {
  if (!game_.Press(buttonObject)) throw std::runtime_error(buttonObject + " is not shown");
}

void RenderedGame::Draw(const zk::render::DrawState& state) {
  zk::render::DrawState s = state;
  // The caller's time is replaced by the engine's; the rest of its state, such as the focus, is
  // kept.
  s.time = GetEngine().Time().time;
  renderer_->Draw(Scene(), s);
  SDL_RenderPresent(sdl_);
}

zk::Color RenderedGame::Pixel(int x, int y) const {
  SDL_Surface* s = surface_.get();
  if (x < 0 || y < 0 || x >= s->w || y >= s->h) throw std::out_of_range("pixel outside the surface");
  // The pitch is in bytes, so a quarter of it is the row's length in pixels. A value of 0xFF102030
  // gives red 0x10, green 0x20, blue 0x30 and alpha 0xFF.
  uint32_t p = static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
  return {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
          static_cast<uint8_t>(p >> 24)};
}

std::vector<uint32_t> RenderedGame::Pixels() const {
  const SDL_Surface* s = surface_.get();
  std::vector<uint32_t> out;
  out.reserve(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
  // Copying row by row leaves out any padding, so pixel (x, y) is at y * w + x in the result.
  for (int y = 0; y < s->h; ++y) {
    const auto* row = static_cast<const uint32_t*>(s->pixels) + y * (s->pitch / 4);
    out.insert(out.end(), row, row + s->w);
  }
  return out;
}

// With a scale of 0.5 and no offset, {540, 960} becomes {270, 480}.
zk::Vec2 RenderedGame::ToPixels(zk::Vec2 design) const {
  zk::render::Viewport v = zk::render::FitDesign(surface_->w, surface_->h, scene::kCanvasSize);
  return {static_cast<float>(v.x) + design.x * v.scale, static_cast<float>(v.y) + design.y * v.scale};
}

void RenderedGame::SaveBmp(const std::string& path) const { SDL_SaveBMP(surface_.get(), path.c_str()); }

// Must start from the main screen, as Press throws if a button is not shown.
void RenderedGame::ToQuestView() {
  Frames(1);
  Press("StartButton");
  Frames(1);
  Press("NextButton");
  Frames(40);
}

// Searches depth first and returns the first image with a sprite, or null. The card's own image is
// not considered, only those below it.
zk::Image* CardPicture(zk::SceneObject& card) {
  for (int i = 0; i < card.ChildCount(); ++i) {
    zk::SceneObject& c = *card.Child(i);
    if (auto* img = c.GetComponent<zk::Image>(); img && img->sprite) return img;
    if (zk::Image* deeper = CardPicture(c)) return deeper;
  }
  return nullptr;
}

}  // namespace zt
