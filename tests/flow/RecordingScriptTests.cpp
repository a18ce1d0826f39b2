// The opening lines a recording writes: launch options and the preference store to start from.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>

#include "tests/support/Harness.h"

namespace {

// Feeds the program scripts whose opening lines set up the launch, and checks what takes effect
// and what is refused. The launch line supplies options unless the command line gives the same
// one, and pref lines fill the store for the first launch only. Both must stand before the first
// command; a table of bad scripts checks that each stops with exit code 2 and a reason. The last
// test leaves scripts aside and starts the program with no display to open.
TEST(RecordingOpening, LaunchOptionsApplyAndTheCommandLineWins) {
  zt::RunResult r = zt::RunArgs({"--headless", "--script", "-"},
                                "# recorded\nlaunch --seed 77 --screen 500x900 --set AdManager.percent=40\n"
                                "dump AdManager.percent\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(r.HasLine("P seed 77"));
  EXPECT_EQ(r.LastDump()["AdManager.percent"], 40);
  zt::RunResult mine = zt::RunArgs({"--headless", "--seed", "3", "--script", "-"}, "launch --seed 77\ndump time\n");
  EXPECT_TRUE(mine.HasLine("P seed 3")) << "an option on the command line wins over the script's";
}

// The first run leaves a store with another name in the same home. The second must replace that
// store rather than merge with it, and the dump after its restart shows that the pref lines were
// also saved.
TEST(RecordingOpening, PrefLinesAreTheWholeStoreAtTheFirstLaunchOnly) {
  zt::TempHome home;
  // A stored name that the recording's store did not have.
  zt::RunScript("type Old\npress StartButton\n", {.args = {}, .home = &home});
  // Gives three dumps: the name field at the first launch, the store itself, and the name field
  // after the restart.
  zt::RunResult r = zt::RunScript(
      "pref user_name text \"Ann Lee\"\npref sound int 0\npref volume float 0.25\n"
      "dump GameManager.inputField.text\ndump pref\nrestart\ndump GameManager.inputField.text\n",
      {.args = {}, .home = &home});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 3u);
  EXPECT_EQ(dumps[0]["GameManager.inputField.text"], "Ann Lee");
  EXPECT_EQ(dumps[1]["pref.sound"], 0);
  EXPECT_FLOAT_EQ(dumps[1]["pref.volume"].get<float>(), 0.25f);
  EXPECT_FALSE(dumps[1].contains("pref.fx")) << "keys the recording did not hold are gone";
  // Every start stores its language and saves, so the file now holds the recording's store.
  EXPECT_EQ(dumps[2]["GameManager.inputField.text"], "Ann Lee") << "a restart reads the store on file again";
}

struct Refused {
  const char* script;
  // A part of the error output, so a row can leave out the text around it.
  const char* why;
};
class RecordingOpeningRefuses : public ::testing::TestWithParam<Refused> {};
TEST_P(RecordingOpeningRefuses, WithTheLineAndTheReason) {
  zt::RunResult r = zt::RunScript(GetParam().script);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find(GetParam().why), std::string::npos) << r.err;
}
INSTANTIATE_TEST_SUITE_P(
    Lines, RecordingOpeningRefuses,
    ::testing::Values(Refused{"frames 1\nlaunch --seed 2\n", "error: line 2: launch belongs before the first command"},
                      Refused{"dump time\npref a int 1\n", "error: line 2: pref belongs before the first command"},
                      Refused{"pref a int one\n", "error: line 1: pref a: not a whole number"},
                      Refused{"pref a bool 1\n", "error: line 1: pref KEY int|float|text VALUE"},
                      Refused{"launch --headless\n", "launch line cannot hold --headless"},
                      Refused{"key space\n", "key wants escape"}, Refused{"pointer down 1;2\n", "a point is X,Y"},
                      Refused{"screen 0x10\n", "screen wants WIDTHxHEIGHT"}));

}  // namespace

namespace {

TEST(NoDisplay, OneLineOfTheGamesOwnThatSaysWhatToDoAndExitCode2) {
  // This changes the environment of the test process itself, so tests that run later in it do not
  // see these variables either.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) ::unsetenv(name);
  zt::TempHome home;
  zt::RunResult r = zt::RunArgs({"--home", home.Path().string()});
  EXPECT_EQ(r.exitCode, 2);
  // Counts line ends over the whole error output, so a message from a library beside the game's
  // own would fail here.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_TRUE(r.err.starts_with("zorvik: no display")) << r.err;
  EXPECT_NE(r.err.find("--demo"), std::string::npos);
  EXPECT_NE(r.err.find("--headless"), std::string::npos);
}

}  // namespace
