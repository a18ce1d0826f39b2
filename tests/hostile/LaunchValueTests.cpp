// Launch values are read strictly: digits only, real dates, fields in range, a home that is a folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/Harness.h"
#include "tests/support/Match.h"

namespace {

using Args = std::vector<std::string>;

// Options under test go behind the fixed ones, and the script is handed over as standard input
// because of "--script -". The default script only dumps the time, so a run whose options are
// taken ends at once.
zt::RunResult Launch(const zt::TempHome& home, const Args& extra, const std::string& script = "dump time.\n") {
  Args args = {"--headless", "--home", home.Path().string(), "--script", "-"};
  args.insert(args.end(), extra.begin(), extra.end());
  return zt::RunArgs(args, script);
}

TEST(LaunchValues, AnythingButTheStrictFormIsRefusedBeforeAnythingStarts) {
  // Several clock values are wrong in form yet have the 19 characters of a good one, so a check of
  // length alone would let them through: "2024-1-01T01:01:001" loses a digit in the month and
  // gains one in the seconds. 2100 divides by 100 but not by 400, so it has no 29 February. 16385
  // is one past the widest screen taken below.
  const std::vector<Args> bad = {
      {"--clock", "2024-01-01T-1:00:00"},
      {"--clock", "2024- 1- 1T 1: 1: 1"},
      {"--clock", "+024-01-01T01:01:01"},
      {"--clock", "2024-01-01T01:01:+1"},
      {"--clock", "2024-1-01T01:01:001"},
      {"--clock", "0000-01-01T00:00:00"},
      {"--clock", "2024-00-10T00:00:00"},
      {"--clock", "2024-13-10T00:00:00"},
      {"--clock", "2024-04-31T00:00:00"},
      {"--clock", "2100-02-29T00:00:00"},
      {"--clock", "2024-01-01T00:60:00"},
      {"--clock", "2024-01-01T00:00:60"},
      {"--clock", "2024-01-01t00:00:00"},
      {"--clock", "2024-01-01T00:00:00Z"},
      {"--seed", " 5"},
      {"--seed", "+5"},
      {"--seed", "5 "},
      {"--seed", "0x10"},
      {"--seed", "1e3"},
      {"--screen", "+10x+10"},
      {"--screen", " 10x10"},
      {"--screen", "10x10 "},
      {"--screen", "10X10"},
      {"--screen", "10x10x10"},
      {"--screen", "16385x10"},
      {"--screen", "0010x-0"},
      {"--sdk", "+30"},
      {"--sdk", " 30"},
  };
  for (const Args& extra : bad) {
    SCOPED_TRACE(extra[0] + " [" + extra[1] + "]");
    // A new home for each case, so that the emptiness checked at the end speaks of this launch
    // alone.
    zt::TempHome home;
    zt::RunResult r = Launch(home, extra);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    // The pattern allows one newline, at the very end, so the refusal has to be a single line that
    // opens with an option's name.
    EXPECT_TRUE(zt::FullMatch(r.err, "zorvik: --[a-z]+[^\n]*\n")) << r.err;
    EXPECT_TRUE(std::filesystem::is_empty(home.Path()));
  }
}

TEST(LaunchValues, TheEdgesOfTheStrictFormAreTaken) {
  struct Case {
    Args extra;
    std::string line;  // a line the run prints
  };
  // The last values still inside the bounds: 2000 divides by 400 and so is a leap year,
  // 18446744073709551615 is the largest unsigned 64-bit number, and leading zeros are plain
  // decimal, so 007 is 7.
  const std::vector<Case> cases = {
      {{"--clock", "2024-02-29T23:59:59"}, "P seed 1"},
      {{"--clock", "0001-01-01T00:00:00"}, "P seed 1"},
      {{"--clock", "9999-12-31T23:59:59"}, "P seed 1"},
      {{"--clock", "2000-02-29T00:00:00"}, "P seed 1"},
      {{"--seed", "18446744073709551615"}, "P seed 18446744073709551615"},
      {{"--seed", "007"}, "P seed 7"},
      {{"--screen", "1x1"}, "P seed 1"},
      {{"--screen", "16384x16384"}, "P seed 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra[0] + " " + c.extra[1]);
    zt::TempHome home;
    Args extra = c.extra;
    // The seed is pinned so that "P seed 1" can be expected; cases about the seed bring their own
    // and must not get a second one.
    if (extra[0] != "--seed") extra.insert(extra.end(), {"--seed", "1"});
    zt::RunResult r = Launch(home, extra);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.HasLine(c.line)) << r.out;
  }
}

TEST(LaunchValues, AHomeThatIsNotAFolderIsRefusedUpFront) {
  zt::TempHome outer;
  const std::filesystem::path file = outer.Path() / "file";
  std::ofstream(file) << "not a folder\n";
  std::filesystem::create_directory(outer.Path() / "real");
  std::filesystem::create_directory_symlink(outer.Path() / "real", outer.Path() / "link");
  std::filesystem::create_symlink(file, outer.Path() / "link-to-file");
  struct Case {
    std::filesystem::path home;
    bool taken;
  };
  // Links are judged by what they point to. "file/below" can't become a folder because its parent
  // is a file, while "not/yet" is merely absent and is created, parents included.
  const std::vector<Case> cases = {
      {file, false},        {outer.Path() / "link-to-file", false}, {file / "below", false},
      {"/dev/null", false}, {outer.Path() / "link", true},          {outer.Path() / "not" / "yet", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.home.string());
    zt::RunResult r = zt::RunArgs({"--headless", "--home", c.home.string(), "--script", "-"},
                                  "call SoundManager.ChangeSoundOptions\n");
    if (c.taken) {
      EXPECT_EQ(r.exitCode, 0) << r.err;
      // The scripted call leads to a saved preference file, which shows that the home was really
      // used and not just accepted.
      EXPECT_TRUE(std::filesystem::exists(c.home / ".config/zorvik/preferences.txt"));
    } else {
      EXPECT_EQ(r.exitCode, 2);
      EXPECT_EQ(r.out, "");
      EXPECT_TRUE(zt::FullMatch(r.err, "zorvik: --home: [^\n]+\n")) << r.err;
    }
  }
  // The refused launches were pointed at this file directly, through a link and as a parent, and
  // its text must have survived them all.
  std::ifstream in(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a folder\n");
}

}  // namespace
