#pragma once
// The real scene, launched as the tests launch it (GameFixture), drawing every frame into a
// software renderer on a plain surface with no video subsystem: tests read its pixels.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/render/SceneRenderer.h"
#include "tests/support/GameFixture.h"

namespace zt {

class RenderedGame {
 public:
  explicit RenderedGame(int width = 1080, int height = 1920, unsigned long long seed = 1);
  // The game as `options` launch it, drawn on a surface of its screen's size.
  explicit RenderedGame(const GameOptions& options);
  ~RenderedGame();

  GameFixture& Game() { return game_; }
  zk::Engine& GetEngine() { return game_.GetEngine(); }
  zk::Scene& Scene() { return game_.GetScene(); }
  zk::SceneObject& Object(const std::string& name);
  template <class T>
  T& Component() {
    T* c = Scene().FindComponent<T>();
    if (!c) throw std::runtime_error("no such component in the scene");
    return *c;
  }

  void Frames(int count) { game_.Frames(count); }  // 1/60 s each, each one drawn
  void Press(const std::string& buttonObject);     // as a touch would; fails the test when hidden
  // Start a run and touch through the memorise view until the quest grid shows.
  void ToQuestView();
  void Draw(const zk::render::DrawState& state = {});  // the current frame again, at the current time
  zk::Color Pixel(int x, int y) const;
  std::vector<uint32_t> Pixels() const;  // the whole surface, row by row
  zk::render::SceneRenderer& Renderer() { return *renderer_; }
  SDL_Renderer* Sdl() { return sdl_; }
  // Design units to pixels of the surface.
  zk::Vec2 ToPixels(zk::Vec2 design) const;
  void SaveBmp(const std::string& path) const;  // for looking at a failure

 private:
  void MakeSurface(int width, int height);
  GameFixture game_;
  zk::render::SurfacePtr surface_;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<zk::render::SceneRenderer> renderer_;
};

// The shared fonts: opening the CJK collection once is enough for a whole test binary.
// The first picture in a card (or any node) and below it, or null.
zk::Image* CardPicture(zk::SceneObject& card);

std::shared_ptr<zk::render::FontSet> SharedFonts();
// For a test that changes the shared fonts' language: puts back the one every other test expects.
struct SharedFontsReset {
  ~SharedFontsReset() { SharedFonts()->SetLanguage("English"); }
};

}  // namespace zt
