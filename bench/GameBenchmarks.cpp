// What the game costs headless: one step of the largest board, and a whole perfect run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Run.h"
#include "tests/support/GameFixture.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr int kFramesPerSecond = 60;

// The board of 104 cards (levelcards 103) that the last NextStep of a perfect run grows.
std::unique_ptr<zt::GameFixture> LargestBoard() {
  auto game = std::make_unique<zt::GameFixture>();
  game->Recorder().enabled = false;
  game->Game().StartGame();
  game->Frames(1);
  while (game->Memory().levelcards < 103) game->CallOperation("MemoryController", "NextStep");
  return game;
}

void BM_NextStepLargestBoard(benchmark::State& state) {
  auto game = LargestBoard();
  MemoryController& m = game->Memory();
  for (auto _ : state) {
    game->CallOperation("MemoryController", "NextStep");  // 104 cards to 105: layout, new card, reorder
    state.PauseTiming();
    if (m.questsGridObject->ChildCount() != 106) state.SkipWithError("the step added no card");
    m.mTargetCards[static_cast<size_t>(m.levelcards)]->Destroy();
    --m.levelcards;
    --m.targetcards;
    game->Frames(1);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_NextStepLargestBoard)->Unit(benchmark::kMicrosecond);

// From the start button to the result screen: 103 finds, each with its second of frames.
void PlayPerfectRun(zt::GameFixture& game, benchmark::State& state) {
  game.Game().StartGame();
  game.Memory().Challenge();
  game.Frames(kFramesPerSecond / 2);
  for (int i = 0; i < 103; ++i) {
    game.Select(game.Newest());
    game.Frames(kFramesPerSecond);
  }
  game.Frames(kFramesPerSecond);
  if (game.Memory().correctCnt != 103 || !game.Game().ResultUI->ActiveSelf()) state.SkipWithError("not a perfect run");
}

void BM_PerfectRunInProcess(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<zt::GameFixture>();
    game->Recorder().enabled = false;
    state.ResumeTiming();
    PlayPerfectRun(*game, state);
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PerfectRunInProcess)->Unit(benchmark::kMillisecond);

// The same with the launch and the quit step, as one headless process spends them.
void BM_LaunchAndPerfectRun(benchmark::State& state) {
  for (auto _ : state) {
    zt::GameFixture game;
    game.Recorder().enabled = false;
    PlayPerfectRun(game, state);
  }
}
BENCHMARK(BM_LaunchAndPerfectRun)->Unit(benchmark::kMillisecond);

// Through the script driver, with every tagged line written out.
void BM_PerfectRunScript(benchmark::State& state) {
  std::string script = "call GameManager.StartGame\ncall MemoryController.Challenge\nwait 0.5\n";
  for (int i = 0; i < 103; ++i) script += "select newest\nwait 1\n";
  script += "wait 1\n";
  zt::TempFolder home("zorvik-bench");
  std::vector<std::string> args = {"--headless", "--seed", "1", "--home", home.Path().string(), "--script", "-"};
  for (auto _ : state) {
    std::FILE* sink = std::fopen("/dev/null", "w");
    std::ostringstream err;
    std::istringstream in(script);
    int rc = app::Run(args, "", sink, err, in);
    std::fclose(sink);
    if (rc != 0) state.SkipWithError(err.str().c_str());
  }
}
BENCHMARK(BM_PerfectRunScript)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
