// What a frame costs in the software renderer (no window, no GPU): the main screen, and the
// largest board of 105 cards of 112 units, with its textures made and without; and beside a bare
// SDL loop drawing the same board in the same run: the steady frame, and the first frame after
// the card size changed.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/render/DecodedPictures.h"
#include "platform/render/PresentGate.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Shapes.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/TextInput.h"
#include "tests/support/GameFixture.h"

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Target {
  Target(int w = 1080, int h = 1920) : surface(zk::render::NewSurface(w, h)) {}
  zk::render::SurfacePtr surface;
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface.get());
  ~Target() { SDL_DestroyRenderer(sdl); }
};

std::shared_ptr<zk::render::FontSet> Fonts() {
  static auto fonts = std::make_shared<zk::render::FontSet>();
  return fonts;
}

std::unique_ptr<zt::GameFixture> Board(int levelcards) {
  auto game = std::make_unique<zt::GameFixture>();
  game->Recorder().enabled = false;
  game->Wait(1.5);  // the splash has gone
  game->Game().StartGame();
  game->Memory().Challenge();
  game->Frames(40);
  while (game->Memory().levelcards < levelcards) game->CallOperation("MemoryController", "NextStep");
  game->Frames(1);
  return game;
}

std::unique_ptr<zt::GameFixture> LargestBoard() { return Board(104); }

void Frame(zk::render::SceneRenderer& r, zt::GameFixture& game) {
  zk::render::DrawState s;
  s.time = game.GetEngine().Time().time;
  r.Draw(game.GetScene(), s);
}

// The main screen whole, once the splash over it has gone (under the splash nothing of it is drawn).
void BM_FrameMainScreen(benchmark::State& state) {
  zt::GameFixture game;
  game.Recorder().enabled = false;
  game.Wait(1.5);
  Target t;
  zk::render::SceneRenderer r(t.sdl, Fonts());
  r.DrawsOn(t.surface.get());
  Frame(r, game);
  for (auto _ : state) Frame(r, game);
}
BENCHMARK(BM_FrameMainScreen)->Unit(benchmark::kMillisecond);

// A caret flip on the main screen, the only change, as the window sees it at rest while the
// player types: the gate's look of the scene, then the frame; kept pixels or the whole screen.
void CaretFlips(benchmark::State& state, bool keep) {
  zt::GameFixture game;
  game.Recorder().enabled = false;
  game.Wait(1.5);
  game.GetScene().FindComponent<zk::TextInput>()->focused = true;
  Target t;
  zk::render::SceneRenderer r(t.sdl, Fonts());
  r.DrawsOn(t.surface.get());
  r.KeepPixels(keep);
  zk::render::PresentGate gate;
  zk::render::DrawState s;
  s.time = game.GetEngine().Time().time;
  for (int i = 0; i < 2; ++i, s.caretOn = !s.caretOn) r.Draw(game.GetScene(), s);
  for (auto _ : state) {
    s.caretOn = !s.caretOn;
    if (gate.Due(r, game.GetScene(), s)) r.DrawRecorded();
  }
}
void BM_CaretFlipWhole(benchmark::State& state) { CaretFlips(state, false); }
BENCHMARK(BM_CaretFlipWhole)->Unit(benchmark::kMillisecond);
void BM_CaretFlipKept(benchmark::State& state) { CaretFlips(state, true); }
BENCHMARK(BM_CaretFlipKept)->Unit(benchmark::kMillisecond);

// A frame in which nothing changed, as the window asks the gate: the draw list made and found the
// same as the last one, nothing drawn. Beside it in the same run, the frame drawn whole: the
// decision must cost a sliver of that.
void RestDecisions(benchmark::State& state, zt::GameFixture& game) {
  Target t;
  zk::render::SceneRenderer r(t.sdl, Fonts());
  r.DrawsOn(t.surface.get());
  zk::render::PresentGate gate;
  zk::render::DrawState s;
  s.time = game.GetEngine().Time().time;
  if (gate.Due(r, game.GetScene(), s)) r.DrawRecorded();
  double decideMs = 0, drawMs = 0;
  for (auto _ : state) {
    auto a = Clock::now();
    if (gate.Due(r, game.GetScene(), s)) state.SkipWithError("a frame at rest was due");
    auto b = Clock::now();
    r.Draw(game.GetScene(), s);
    auto c = Clock::now();
    decideMs += Ms(b - a), drawMs += Ms(c - b);
    state.SetIterationTime(static_cast<double>((b - a).count()) / 1e9);
  }
  state.counters["decide_ms"] = decideMs / static_cast<double>(state.iterations());
  state.counters["whole_ms"] = drawMs / static_cast<double>(state.iterations());
  state.counters["ratio"] = drawMs > 0 ? decideMs / drawMs : 0;
}
void BM_RestMainScreen(benchmark::State& state) {
  zt::GameFixture game;
  game.Recorder().enabled = false;
  game.Wait(1.5);
  RestDecisions(state, game);
}
BENCHMARK(BM_RestMainScreen)->UseManualTime()->Unit(benchmark::kMicrosecond);
void BM_RestLargestBoard(benchmark::State& state) { RestDecisions(state, *Board(104)); }
BENCHMARK(BM_RestLargestBoard)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_FrameLargestBoard(benchmark::State& state) {
  auto game = LargestBoard();
  Target t;
  zk::render::SceneRenderer r(t.sdl, Fonts());
  r.DrawsOn(t.surface.get());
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
    r.DrawsOn(t.surface.get());
    Frame(r, *game);
  }
}
BENCHMARK(BM_FirstFrameLargestBoard)->Unit(benchmark::kMillisecond);

// The same frame with nothing of the game: the backdrop copied, a pre-made card texture (rounded,
// with its shadow) blitted at every card's place, ten label textures; what a plain SDL program
// that made its textures once would draw.
class BareBoard {
 public:
  BareBoard(SDL_Renderer* sdl, zt::GameFixture& game) : sdl_(sdl) {
    zk::render::SurfacePtr bg = zk::render::NewSurface(1080, 1920);
    SDL_FillRect(bg.get(), nullptr, SDL_MapRGB(bg->format, 60, 40, 120));
    background_ = SDL_CreateTextureFromSurface(sdl, bg.get());
    SDL_SetTextureBlendMode(background_, SDL_BLENDMODE_NONE);
    zk::ApplyGridLayouts(game.GetScene().Root());
    // A card with its soft shadow is its side and a margin of about 15 pixels all round.
    for (zk::SceneObject* c : game.QuestCards()) {
      zk::Box b = zk::WorldBox(*c);
      cards_.push_back({static_cast<int>(b.Left()) - 15, static_cast<int>(b.Top()) - 12,
                        static_cast<int>(b.size.x) + 30, static_cast<int>(b.size.y) + 30});
      // One texture per card, as every card shows its own picture.
      zk::render::SurfacePtr card = zk::render::DrawShape(
          {cards_.back().w, cards_.back().h, 14, {255, 255, 255, 255}, {255, 255, 255, 255}, {}, 0});
      SDL_Texture* t = SDL_CreateTextureFromSurface(sdl, card.get());
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      textures_.push_back(t);
    }
    zk::render::SurfacePtr label =
        zk::render::DrawShape({300, 60, 0, {255, 255, 255, 200}, {255, 255, 255, 200}, {}, 0});
    label_ = SDL_CreateTextureFromSurface(sdl, label.get());
    SDL_SetTextureBlendMode(label_, SDL_BLENDMODE_BLEND);
  }
  ~BareBoard() {
    SDL_DestroyTexture(background_);
    for (SDL_Texture* t : textures_) SDL_DestroyTexture(t);
    SDL_DestroyTexture(label_);
  }
  void Frame() {
    SDL_RenderCopy(sdl_, background_, nullptr, nullptr);
    for (size_t i = 0; i < cards_.size(); ++i) SDL_RenderCopy(sdl_, textures_[i], nullptr, &cards_[i]);
    for (int i = 0; i < 10; ++i) {
      SDL_Rect r{40 + (i % 3) * 330, 20 + (i / 3) * 30, 300, 60};
      SDL_RenderCopy(sdl_, label_, nullptr, &r);
    }
  }
  size_t Cards() const { return cards_.size(); }

 private:
  SDL_Renderer* sdl_;
  SDL_Texture* background_ = nullptr;
  std::vector<SDL_Texture*> textures_;
  SDL_Texture* label_ = nullptr;
  std::vector<SDL_Rect> cards_;
};

const zk::Image* Picture(const zk::SceneObject& node) {
  for (int i = 0; i < node.ChildCount(); ++i) {
    const zk::SceneObject& c = *node.Child(i);
    if (const auto* img = c.GetComponent<zk::Image>(); img && img->sprite) return img;
    if (const zk::Image* deeper = Picture(c)) return deeper;
  }
  return nullptr;
}

enum class Change { None, FocusMoves, EveryPictureMoves };

// How the game's output is drawn: kept between frames, as the software window's surface is;
// kept but told to redraw whole in every frame, as the window is under a full-screen overlay;
// or nothing kept and nothing layered, every card drawn each time (an off-screen surface).
enum class Output { Kept, Forced, Bare };

// The game's frame of 105 cards beside the bare loop's, which draws every card every time.
void SteadyFrames(benchmark::State& state, Output output, Change change) {
  auto game = Board(104);
  Target t, forBare;  // apart: the game's output keeps its last frame
  zk::render::SceneRenderer r(t.sdl, Fonts());
  r.DrawsOn(t.surface.get());
  r.KeepPixels(output != Output::Bare);
  r.SpreadComposing(true);  // as the window draws
  BareBoard bare(forBare.sdl, *game);
  std::vector<zk::SceneObject*> cards = game->QuestCards();
  std::vector<zk::Image*> pictures;
  for (zk::SceneObject* c : cards) pictures.push_back(const_cast<zk::Image*>(Picture(*c)));
  zk::render::DrawState s;
  s.time = game->GetEngine().Time().time;
  r.Draw(game->GetScene(), s);
  double gameMs = 0, bareMs = 0;
  size_t next = 0;
  for (auto _ : state) {
    if (change == Change::FocusMoves) s.focus = cards[next++ % cards.size()];
    if (change == Change::EveryPictureMoves) {
      // As a new step does: every place shows another picture (each one composed already).
      const zk::PictureAsset* first = pictures.front()->sprite;
      for (size_t i = 0; i + 1 < pictures.size(); ++i) pictures[i]->sprite = pictures[i + 1]->sprite;
      pictures.back()->sprite = first;
    }
    auto a = Clock::now();
    if (output == Output::Forced) r.Invalidate();
    r.Draw(game->GetScene(), s);
    auto b = Clock::now();
    bare.Frame();
    auto c = Clock::now();
    gameMs += Ms(b - a), bareMs += Ms(c - b);
    state.SetIterationTime(static_cast<double>((b - a).count()) / 1e9);
  }
  double n = static_cast<double>(state.iterations());
  state.counters["cards"] = static_cast<double>(bare.Cards());
  state.counters["game_ms"] = gameMs / n;
  state.counters["bare_ms"] = bareMs / n;
  state.counters["ratio"] = bareMs > 0 ? gameMs / bareMs : 0;
}

// Nothing changes and every card is drawn again: what this row measured before the window kept
// its frames (a frame the window no longer draws).
void BM_SteadyFrame105(benchmark::State& state) { SteadyFrames(state, Output::Bare, Change::None); }
BENCHMARK(BM_SteadyFrame105)->UseManualTime()->Unit(benchmark::kMillisecond);

// Nothing changes but the window must redraw whole: one copy of its layer.
void BM_SteadyFrame105Forced(benchmark::State& state) { SteadyFrames(state, Output::Forced, Change::None); }
BENCHMARK(BM_SteadyFrame105Forced)->UseManualTime()->Unit(benchmark::kMillisecond);

// The keyboard's selection moves to the next card while the 104 others rest: the frame the
// software window draws (it keeps the last one), and the same under a full-screen overlay.
void BM_SteadyFrame105KeptFocusMoves(benchmark::State& state) { SteadyFrames(state, Output::Kept, Change::FocusMoves); }
BENCHMARK(BM_SteadyFrame105KeptFocusMoves)->UseManualTime()->Unit(benchmark::kMillisecond);
void BM_SteadyFrame105ForcedFocusMoves(benchmark::State& state) {
  SteadyFrames(state, Output::Forced, Change::FocusMoves);
}
BENCHMARK(BM_SteadyFrame105ForcedFocusMoves)->UseManualTime()->Unit(benchmark::kMillisecond);

// Every card shows another picture, as after a new step: nothing stays, every card is drawn.
void BM_SteadyFrame105EveryPictureMoves(benchmark::State& state) {
  SteadyFrames(state, Output::Kept, Change::EveryPictureMoves);
}
BENCHMARK(BM_SteadyFrame105EveryPictureMoves)->UseManualTime()->Unit(benchmark::kMillisecond);

// A second of game frames after a step, every other one drawn, as the window draws them.
void DrawnSecond(zt::GameFixture& game, zk::render::SceneRenderer& r) {
  for (int i = 0; i < 60; ++i) {
    game.Frames(1);
    if (i % 2 == 0) Frame(r, game);
  }
}

// The frame right after a step that changes the card size (7, 55, 97 cards), beside the bare
// steady frame of that board: the hitch the player would see. The board is reached as in the
// window, by a step drawn after the others: a renderer whose last texts were all of the board's
// first frame would have its face at another size than the step's label (the zoom's), and lay
// the label out again at a cost the window does not have.
void BM_CardSizeChange(benchmark::State& state) {
  const int levelcards = static_cast<int>(state.range(0));
  double hitch = 0, bareMs = 0, made = 0, decoded = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto game = Board(levelcards - 2);
    Target t;
    zk::render::SceneRenderer r(t.sdl, Fonts());
    r.DrawsOn(t.surface.get());
    r.SpreadComposing(true);  // as the window draws
    Frame(r, *game);          // the board before: everything made
    game->CallOperation("MemoryController", "NextStep");
    DrawnSecond(*game, r);
    // The second between the find and the step, drawn as the window draws its animation.
    const int before = game->Memory().levelcards;
    game->Select(game->Newest());
    for (int i = 0; game->Memory().levelcards == before && i < 120; ++i) {
      game->Frames(1);
      if (i % 2 == 0) Frame(r, *game);
    }
    if (game->Memory().levelcards == before) state.SkipWithError("the step never came");
    const uint64_t groups = r.GroupsComposed(), decodes = zk::render::DecodeCount();
    state.ResumeTiming();
    auto a = Clock::now();
    Frame(r, *game);
    auto b = Clock::now();
    state.PauseTiming();
    made += static_cast<double>(r.GroupsComposed() - groups);
    decoded += static_cast<double>(zk::render::DecodeCount() - decodes);
    BareBoard bare(t.sdl, *game);
    auto c = Clock::now();
    bare.Frame();
    bareMs += Ms(Clock::now() - c);
    hitch += Ms(b - a);
    state.ResumeTiming();
  }
  double n = static_cast<double>(state.iterations());
  state.counters["cards"] = levelcards + 1;
  state.counters["first_frame_ms"] = hitch / n;
  state.counters["bare_steady_ms"] = bareMs / n;
  state.counters["ratio"] = bareMs > 0 ? hitch / bareMs : 0;
  state.counters["made_in_step"] = made / n;  // groups composed by the step's frame
  state.counters["decoded_in_step"] = decoded / n;
}
BENCHMARK(BM_CardSizeChange)->Arg(6)->Arg(54)->Arg(96)->Iterations(8)->Unit(benchmark::kMillisecond);

// What malloc holds: every thread's, as the game keeps one heap (a single arena, set in main).
double HeapMiB() {
  struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// Game frames at 60 a second, drawn as the window draws them (kept pixels, composing spread over
// frames); every other one, which is what a busy window manages and enough for what it keeps.
void DrawnFrames(zt::GameFixture& game, zk::render::SceneRenderer& r, int n) {
  for (int i = 0; i < n; ++i) {
    game.Frames(1);
    if (i % 2 == 0 || i == n - 1) Frame(r, game);
  }
}

// From the start button through 103 finds to the result screen, then back to the main screen.
bool DrawnPerfectRun(zt::GameFixture& game, zk::render::SceneRenderer& r, double& atResult) {
  game.Game().StartGame();
  game.Memory().Challenge();
  DrawnFrames(game, r, 30);
  for (int i = 0; i < 103; ++i) {
    game.Select(game.Newest());
    DrawnFrames(game, r, 60);
  }
  DrawnFrames(game, r, 60);
  bool perfect = game.Memory().correctCnt == 103 && game.Game().ResultUI->ActiveSelf();
  atResult = HeapMiB();
  game.CallOperation("GameManager", "BackToMain");
  DrawnFrames(game, r, 300);  // five seconds: long enough for what is kept for a while to go
  return perfect;
}

// Memory over whole runs in one process with the window's renderer: what the heap holds on the main
// screen, and over it at the result screen and back on the main screen, after one run and after a
// second. Whatever a cache keeps for the next board must not grow with runs.
void BM_MemoryOverRuns(benchmark::State& state) {
  mallopt(M_ARENA_MAX, 1);
  for (auto _ : state) {
    zt::GameFixture game;
    game.Recorder().enabled = false;
    Target t(554, 984);  // the window on a desktop 1024 pixels tall
    zk::render::SceneRenderer r(t.sdl, Fonts());
    r.DrawsOn(t.surface.get());
    r.KeepPixels(true);
    r.SpreadComposing(true);
    DrawnFrames(game, r, 120);  // the splash, then the main screen
    const double main = HeapMiB();
    double result1 = 0, result2 = 0;
    if (!DrawnPerfectRun(game, r, result1)) state.SkipWithError("not a perfect run");
    const double back1 = HeapMiB();
    const uint64_t decodes = zk::render::DecodeCount();
    if (!DrawnPerfectRun(game, r, result2)) state.SkipWithError("not a perfect run");
    state.counters["run2_decodes"] = static_cast<double>(zk::render::DecodeCount() - decodes);
    const double back2 = HeapMiB();
    state.counters["main_screen_MiB"] = main;
    state.counters["run1_result_over_MiB"] = result1 - main;
    state.counters["run1_back_over_MiB"] = back1 - main;
    state.counters["run2_result_over_MiB"] = result2 - main;
    state.counters["run2_back_over_MiB"] = back2 - main;
  }
}
BENCHMARK(BM_MemoryOverRuns)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
