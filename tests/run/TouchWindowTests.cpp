// The one second between a touch and what it brings: further touches do nothing, and a pause
// holds the pending step until the game goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/run/RunScripts.h"
#include "tests/support/Harness.h"

namespace zt::run {
namespace {

// The output lines between the J lines number `first` and `second` (0-based).
std::vector<std::string> LinesBetweenDumps(const RunResult& r, size_t first, size_t second) {
  std::vector<std::string> between;
  size_t dump = 0;
  for (const std::string& line : r.Lines()) {
    if (line.rfind("J ", 0) == 0) {
      ++dump;
      continue;
    }
    if (dump > first && dump <= second) between.push_back(line);
  }
  return between;
}

struct WindowCase {
  const char* name;
  std::string reach;   // the script up to the touch that opens the window
  const char* opener;  // that touch
  bool endsRun;        // the window ends on the result screen, not a step
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class TouchWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(TouchWindow, TouchesInsideTheSecondHaveNoEffect) {
  const WindowCase& c = GetParam();
  const std::string touches = "select newest\nselect wrong\nselect 0\nselect 1\nselect 2\n";
  // Past the splash, which leaves the screen by itself after a second.
  std::string script = "wait 1\n" + c.reach + c.opener + "\ndump\n";
  for (int i = 0; i < 3; ++i) script += touches + "wait 0.3\n";
  script += touches + "dump\nwait 0.2\ndump\n";
  RunResult r = RunScript(script);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 3u);

  EXPECT_EQ(LinesBetweenDumps(r, 0, 1), std::vector<std::string>{}) << "no sound, no animation, no log";
  EXPECT_EQ(WithoutTime(dumps[0]), WithoutTime(dumps[1]));
  EXPECT_EQ(dumps[1]["MemoryController.isPaused"], true);

  // What the first touch started still comes, once.
  if (c.endsRun) {
    EXPECT_EQ(dumps[2]["GameManager.ResultUI.active"], true);
    EXPECT_EQ(dumps[2]["MemoryController.correctCnt"], dumps[0]["MemoryController.correctCnt"]);
  } else {
    EXPECT_EQ(dumps[2]["MemoryController.levelcards"], dumps[0]["MemoryController.levelcards"].get<int>() + 1);
    EXPECT_EQ(dumps[2]["MemoryController.correctCnt"], 1);
    EXPECT_EQ(dumps[2]["MemoryController.isPaused"], false);
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, TouchWindow,
                         ::testing::Values(WindowCase{"AfterACorrectFind", StartRun(), "select newest", false},
                                           WindowCase{"BeforeTheEndOfAWrongTouch", StartRun(), "select wrong", true},
                                           WindowCase{"BeforeTheEndOfTheLastFind", StartRun() + CorrectFinds(102),
                                                      "select newest", true}),
                         [](const ::testing::TestParamInfo<WindowCase>& p) { return p.param.name; });

TEST(TouchWindow, PauseHoldsThePendingStepUntilUnpause) {
  RunResult r = RunScript(StartRun() +
                          "select newest\n"
                          "call MemoryController.Pause true\n"
                          "dump\n"
                          "wait 3\nselect newest\nwait 2\n"
                          "dump\n"
                          "call MemoryController.Unpause\n"
                          "frames 59\n"
                          "dump\n"
                          "frames 1\n"
                          "dump\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 4u);

  EXPECT_EQ(dumps[0], dumps[1]) << "five seconds of pause change nothing, not even game time";
  EXPECT_EQ(LinesBetweenDumps(r, 0, 1), std::vector<std::string>{});
  EXPECT_EQ(dumps[1]["MemoryController.pauseCanvas.active"], true);
  EXPECT_EQ(dumps[1]["time.timeScale"], 0);
  EXPECT_EQ(dumps[1]["MemoryController.levelcards"], 2);

  // The step is due one second of game time after the touch, counted from the Unpause.
  EXPECT_EQ(dumps[2]["MemoryController.pauseCanvas.active"], false);
  EXPECT_EQ(dumps[2]["time.timeScale"], 1);
  EXPECT_EQ(dumps[2]["MemoryController.levelcards"], 2);
  EXPECT_EQ(dumps[2]["MemoryController.isPaused"], true);
  EXPECT_EQ(dumps[3]["MemoryController.levelcards"], 3);
  EXPECT_EQ(dumps[3]["MemoryController.quest"].size(), 4u);
  EXPECT_EQ(dumps[3]["MemoryController.isPaused"], false);
  EXPECT_EQ(r.Count("D 정답"), 1u);
}

}  // namespace
}  // namespace zt::run
