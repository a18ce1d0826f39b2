// Faults of the game that were mended; each test keeps one from coming back.
#include <gtest/gtest.h>

#include <string>

#include "tests/run/RunScripts.h"
#include "tests/support/Harness.h"

namespace zt::run {
namespace {

struct LeaveCase {
  const char* name;
  const char* touch;  // the touch whose step or end is pending
  const char* leave;  // what leaves the run at once
  bool toMain;        // the main screen, or straight into a new run
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class MendedFaultPendingContinuation : public ::testing::TestWithParam<LeaveCase> {};

// A step or end still pending from the old run must not reach into the new board.
TEST_P(MendedFaultPendingContinuation, DoesNotSurviveInitGame) {
  const LeaveCase& c = GetParam();
  RunResult r = RunScript(StartRun() + c.touch + "\n" + c.leave + "\nwait 2\ndump\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  nlohmann::json d = r.LastDump();
  EXPECT_EQ(d["MemoryController.levelcards"], 2);
  EXPECT_EQ(d["MemoryController.quest"].size(), 3u) << "no card added to the new board";
  EXPECT_EQ(d["MemoryController.correctCnt"], 0);
  EXPECT_EQ(d["MemoryController.isPaused"], false);
  EXPECT_EQ(d["GameManager.ResultUI.active"], false) << "the result screen never shows";
  EXPECT_EQ(d["GameManager.MainUI.active"], c.toMain);
  EXPECT_EQ(d["GameManager.GameUI.active"], !c.toMain);
  EXPECT_TRUE(d["GameManager.level"].is_null()) << "ShowResult never ran";
  for (const char* clip : {"soundResultH", "soundResultF"}) EXPECT_FALSE(r.HasLine(std::string("P sfx fx ") + clip));
}

INSTANTIATE_TEST_SUITE_P(
    Leaves, MendedFaultPendingContinuation,
    ::testing::Values(LeaveCase{"StepThenBackToMain", "select newest", "call GameManager.BackToMain", true},
                      LeaveCase{"StepThenStartGame", "select newest", "call GameManager.StartGame", false},
                      LeaveCase{"EndThenBackToMain", "select wrong", "call GameManager.BackToMain", true},
                      LeaveCase{"EndThenStartGame", "select wrong", "call GameManager.StartGame", false}),
    [](const ::testing::TestParamInfo<LeaveCase>& p) { return p.param.name; });

// Unpause used to clear the block, so a second touch inside the window took a second step.
TEST(MendedFault, PauseUnpauseInsideTheWindowKeepsTheTouchBlock) {
  for (bool showMenu : {true, false}) {
    SCOPED_TRACE(showMenu ? "Pause true" : "Pause false");
    // Appended, not added up: GCC 12 at -O2 takes a sum of temporaries here for an overflow.
    std::string script = StartRun();
    script += "select newest\ncall MemoryController.Pause ";
    script += showMenu ? "true" : "false";
    script += "\ncall MemoryController.Unpause\ndump\nselect newest\nselect wrong\nwait 2\ndump\n";
    RunResult r = RunScript(script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto dumps = r.Dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0]["MemoryController.isPaused"], true);
    EXPECT_EQ(r.Count("D 정답"), 1u);
    EXPECT_EQ(r.Count("D 오답"), 0u);
    EXPECT_EQ(dumps[1]["MemoryController.levelcards"], 3) << "one step only";
    EXPECT_EQ(dumps[1]["MemoryController.correctCnt"], 1);
    EXPECT_EQ(dumps[1]["GameManager.ResultUI.active"], false);
  }
}

// The Back button's memorise view resets the count but not the board, so a player could go on
// growing the board past the picture set and crash the game. The last picture now ends the run.
TEST(MendedFault, BoardThatUsesUpThePictureSetEndsTheRun) {
  std::string script = StartRun() + CorrectFinds(100) + "press BackButton\npress NextButton\nwait 0.5\n" +
                       CorrectFinds(17) + "wait 1\ndump\n";
  RunResult r = RunScript(script);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  nlohmann::json d = r.LastDump();
  EXPECT_EQ(d["MemoryController.levelcards"], 118);
  EXPECT_EQ(d["MemoryController.quest"].size(), 119u) << "every picture of the set is on the board";
  EXPECT_EQ(d["GameManager.ResultUI.active"], true);
  EXPECT_EQ(d["GameManager.Score.text"], "Score : 17");
  EXPECT_EQ(d["GameManager.level"], "F");
}

}  // namespace
}  // namespace zt::run
