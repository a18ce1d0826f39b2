// The demo: one seeded run with no window, told a line per step, its screens left as pictures.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <filesystem>

#include "platform/image/PngFile.h"
#include "tests/support/Harness.h"
#include "tests/support/Match.h"

namespace {

TEST(Demo, PlaysOneRunLineByLineAndLeavesAPictureOfEveryScreen) {
  zt::TempHome dir;
  const std::string out = (dir.Path() / "pictures").string();
  zt::RunResult r = zt::RunArgs({"--demo", "--out", out, "--seed", "7"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::vector<std::string> lines = r.Lines();
  ASSERT_GE(lines.size(), 4u);
  int steps = 0, found = 0;
  const zt::Pattern step(R"(step (\d+): (\d+) cards, (found the new picture|touched one seen before))");
  for (const std::string& line : lines) {
    const auto m = step.Match(line);
    if (!m) continue;
    ++steps;
    EXPECT_EQ(std::stoi(m->at(1)), steps) << "steps count up one by one";
    // Each find adds a card to a board that starts with three, so step 1 shows 3 cards and step n
    // shows n + 2. A miss can therefore stand only on the last step line.
    EXPECT_EQ(std::stoi(m->at(2)), steps + 2) << "each find adds a card";
    found += m->at(3) == "found the new picture" ? 1 : 0;
  }
  ASSERT_GE(steps, 1);
  // The last line sums up the run, and its score, picture count and folder are each held against
  // what the test counted or passed itself.
  const auto end = zt::Pattern(R"(result: grade ([A-Z]), score (\d+); (\d+) pictures in (.*))").Match(lines.back());
  ASSERT_TRUE(end.has_value()) << lines.back();
  EXPECT_EQ(std::stoi(end->at(2)), found) << "the score is the finds";
  EXPECT_EQ(end->at(4), out);
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(out)) {
    files.push_back(e.path().filename().string());
    auto png = zk::LoadPicturePng(e.path());
    ASSERT_TRUE(png) << e.path() << " is no PNG";
    EXPECT_EQ(png->width, 540);
    EXPECT_EQ(png->height, 960);
  }
  std::sort(files.begin(), files.end());
  EXPECT_EQ(std::to_string(files.size()), end->at(3));
  for (const char* screen : {"main", "memorise", "quest", "result"})
    EXPECT_TRUE(std::any_of(files.begin(), files.end(),
                            [&](const std::string& f) { return f.find(screen) != std::string::npos; }))
        << "no picture of the " << screen << " screen";

  // The same folder is given again because the last line prints it; a new folder would make the
  // two outputs differ. The picture count in that line has to come out the same as well.
  zt::RunResult again = zt::RunArgs({"--demo", "--out", out, "--seed", "7"});
  EXPECT_EQ(again.out, r.out) << "the same seed plays the same run";
}

TEST(Demo, WritesNothingIntoThePlayersOwnFolders) {
  zt::TempHome user;
  ::setenv("HOME", user.Path().c_str(), 1);
  // The XDG variables take precedence over HOME, so a value inherited from the shell would send
  // files past the folder that is checked.
  for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) ::unsetenv(v);
  zt::TempHome dir;
  // No --home is given, so the demo has to keep away from HOME by itself.
  zt::RunResult r = zt::RunArgs({"--demo", "--out", (dir.Path() / "p").string(), "--seed", "3"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(std::filesystem::is_empty(user.Path())) << "the demo's name or log went into the player's home";
}

}  // namespace
