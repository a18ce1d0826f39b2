// What a frame costs in the software renderer (no window, no GPU): the main screen, and the
// largest board of 105 cards of 112 units, with its textures made and without.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/render/SceneRenderer.h"
#include "tests/support/GameFixture.h"

namespace {

struct Target {
  zk::render::SurfacePtr surface = zk::render::NewSurface(1080, 1920);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface.get());
  ~Target() { SDL_DestroyRenderer(sdl); }
};

std::shared_ptr<zk::render::FontSet> Fonts() {
  static auto fonts = std::make_shared<zk::render::FontSet>();
  return fonts;
}

std::unique_ptr<zt::GameFixture> LargestBoard() {
  auto game = std::make_unique<zt::GameFixture>();
  game->Recorder().enabled = false;
  game->Game().StartGame();
  game->Memory().Challenge();
  game->Frames(40);
  while (game->Memory().levelcards < 104) game->CallOperation("MemoryController", "NextStep");
  game->Frames(1);
  return game;
}

void Frame(zk::render::SceneRenderer& r, zt::GameFixture& game) {
  zk::render::DrawState s;
  s.time = game.Eng().Time().time;
  r.Draw(game.GetScene(), s);
}

void BM_FrameMainScreen(benchmark::State& state) {
  zt::GameFixture game;
  game.Recorder().enabled = false;
  Target t;
  zk::render::SceneRenderer r(t.sdl, Fonts());
  Frame(r, game);
  for (auto _ : state) Frame(r, game);
}
BENCHMARK(BM_FrameMainScreen)->Unit(benchmark::kMillisecond);

void BM_FrameLargestBoard(benchmark::State& state) {
  auto game = LargestBoard();
  Target t;
  zk::render::SceneRenderer r(t.sdl, Fonts());
  Frame(r, *game);
  for (auto _ : state) Frame(r, *game);
  state.counters["cards"] = static_cast<double>(game->QuestCards().size());
}
BENCHMARK(BM_FrameLargestBoard)->Unit(benchmark::kMillisecond);

// The first frame of a board: every card's picture scaled and composed once.
void BM_FirstFrameLargestBoard(benchmark::State& state) {
  auto game = LargestBoard();
  Target t;
  for (auto _ : state) {
    zk::render::SceneRenderer r(t.sdl, Fonts());
    Frame(r, *game);
  }
}
BENCHMARK(BM_FirstFrameLargestBoard)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
