// Launch options of the headless driver: what is refused before anything starts, and the seed.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/flow/FlowSupport.h"
#include "tests/support/Match.h"

namespace {

using Args = std::vector<std::string>;

bool IsEmptyFolder(const std::filesystem::path& p) { return std::filesystem::is_empty(p); }

TEST(LaunchOptions, AMalformedOptionStopsBeforeAnythingStarts) {
  // Each entry is added to a launch that is valid without it, so the refusal can come only from
  // the entry. The longest seed is 2^64, one more than a 64-bit unsigned number holds. Among the
  // clock values are days that February lacks in that year, an hour of 24 and a space in place of
  // the T.
  const std::vector<Args> bad = {
      {"--seed"},
      {"--seed", "abc"},
      {"--seed", "-1"},
      {"--seed", "1.5"},
      {"--seed", "18446744073709551616"},
      {"--seed="},
      {"--home", ""},
      {"--device-language", ""},
      {"--network", "wifi"},
      {"--platform", "ios"},
      {"--sdk", "0"},
      {"--sdk", "30x"},
      {"--clock", "2024-02-30T00:00:00"},
      {"--clock", "2023-02-29T12:00:00"},
      {"--clock", "2024-01-01T24:00:00"},
      {"--clock", "2024-01-01 10:00:00"},
      {"--clock", "yesterday"},
      {"--screen", "1080"},
      {"--screen", "0x1920"},
      {"--screen", "1080x-1"},
      {"--set", "randomizePairs=false"},
      {"--set", "MemoryController.randomizePairs"},
      {"--set", "Nobody.field=1"},
      {"--set", "MemoryController.noSuchField=1"},
      {"--set", "MemoryController.levelcards=5"},  // state, not a scene value
      {"--set", "MemoryController.randomizePairs=maybe"},
      {"--set", "AdManager.percent=lots"},
      {"--set", "AdManager.percent=50.5"},
      {"--grant", ""},
      {"--start-order", "Nobody"},
      {"--start-order", "GameManager,,SoundManager"},
      {"--start-order", ""},
      {"--no-such-option"},
      {"-x"},
      {"stray"},
      {"--help=yes"},
      {"--headless=1"},
  };
  for (const Args& extra : bad) {
    std::string shown;
    // Brackets keep an empty argument visible in the trace: --home with an empty value shows as
    // [--home][].
    for (auto& a : extra) shown += "[" + a + "]";
    SCOPED_TRACE(shown);
    zt::TempHome home;
    Args args = {"--headless", "--home", home.Path().string(), "--script", "-"};
    args.insert(args.end(), extra.begin(), extra.end());
    // The script holds a dump, which prints when it runs, so empty output shows that not one line
    // was played.
    zt::RunResult r = zt::RunArgs(args, "dump\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "") << "something ran before the option was refused";
    // The pattern admits one line and no more: a prefix, a reason without a line break, then the
    // end.
    EXPECT_TRUE(zt::FullMatch(r.err, "zorvik: [^\n]+\n")) << r.err;
    EXPECT_TRUE(IsEmptyFolder(home.Path())) << "the launch touched the home folder";
  }
}

TEST(LaunchOptions, HeadlessNeedsAScriptAndAScriptNeedsHeadless) {
  // Each half is tried alone, then both with a script path that does not exist; all three end with
  // code 2 and one line on the error stream.
  const std::vector<Args> bad = {
      {"--headless"}, {"--script", "-"}, {"--headless", "--script", "/nonexistent/zorvik.script"}};
  for (const Args& args : bad) {
    SCOPED_TRACE(args.back());
    zt::RunResult r = zt::RunArgs(args, "dump\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(zt::FullMatch(r.err, "zorvik: [^\n]+\n")) << r.err;
  }
}

TEST(LaunchOptions, HelpAndVersionAnswerOnStandardOutput) {
  struct Case {
    Args args;
    std::string pattern;
  };
  // [^]* also runs across line breaks, so the first pattern checks that the help names the three
  // options in this order. The second launch shows that --help is answered although --headless
  // came without a script.
  const std::vector<Case> cases = {
      {{"--help"}, "Usage: zorvik [^]*--headless[^]*--seed[^]*--start-order[^]*"},
      {{"--headless", "--help"}, "Usage: zorvik [^]*"},
      {{"--version"}, "zorvik [0-9]+\\.[0-9]+\\.[0-9]+\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    zt::RunResult r = zt::RunArgs(c.args);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(zt::FullMatch(r.out, c.pattern)) << r.out;
  }
}

TEST(LaunchOptions, TheSeedInForceIsTheFirstLineAndReplaysTheRun) {
  const std::string script = std::string(ft::kLoseRun) + "dump\n";
  zt::RunResult given = zt::RunScript(script, ft::Seeded(77));
  ASSERT_EQ(given.exitCode, 0) << given.err;
  ASSERT_FALSE(given.Lines().empty());
  EXPECT_EQ(given.Lines().front(), "P seed 77");

  zt::TempHome home;
  // No --seed here, so the driver draws one itself, and the first output line is where the test
  // learns it.
  zt::RunResult drawn = zt::RunArgs({"--headless", "--home", home.Path().string(), "--script", "-"}, script);
  ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
  std::string first = drawn.Lines().at(0);
  const auto m = zt::Pattern("P seed ([0-9]+)").Match(first);
  ASSERT_TRUE(m.has_value()) << first;
  // The seed line is part of the comparison, so the replay must print the same seed as well as
  // play the same run.
  zt::RunResult replay = zt::RunScript(script, ft::Seeded(std::stoull(m->at(1))));
  EXPECT_EQ(replay.out, drawn.out) << "the printed seed must replay the run";
}

// Components left out of --start-order start after the named ones in the scene's own order, the
// one a launch without the option uses: naming the first of it, or one that writes nothing on
// start, leaves every start line where it was.
TEST(LaunchOptions, UnnamedComponentsKeepTheScenesStartOrder) {
  const std::string script = "dump Capture.playLang\n";
  zt::RunResult plain = zt::RunScript(script);
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  ASSERT_EQ(ft::Key(plain.LastDump(), "Capture.playLang"), "en");
  struct Case {
    std::string order;
    std::string captureLang;  // what Capture read on start: empty when it started before Translation
  };
  // Naming Capture puts it ahead of Translation, which has then not yet set the language Capture
  // reads, so its playLang stays empty. The other orders leave Translation ahead and give "en".
  const std::vector<Case> cases = {
      {"GameManager", "en"}, {"GameManager,Translation", "en"}, {"MemoryController", "en"}, {"Capture", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    zt::RunResult r = zt::RunScript(script, ft::Seeded(1, {"--start-order", c.order}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Segment 0 is the output before the first dump, here what the components print on start.
    EXPECT_EQ(ft::Segment(r, 0), ft::Segment(plain, 0));
    EXPECT_EQ(ft::Key(r.LastDump(), "Capture.playLang"), c.captureLang);
  }
  // A named order does change what happens: the music stop comes after the track starts.
  zt::RunResult soundFirst = zt::RunScript(script, ft::Seeded(1, {"--start-order", "SoundManager"}));
  ASSERT_EQ(soundFirst.exitCode, 0) << soundFirst.err;
  std::vector<std::string> p = soundFirst.Tagged('P');
  // Index 0 is the seed line, so the start lines begin at 1; the size check guards the two reads
  // below.
  ASSERT_GE(p.size(), 3u);
  EXPECT_TRUE(p[1].starts_with("music play ")) << p[1];
  EXPECT_EQ(p[2], "music stop");
}

TEST(LaunchOptions, KeptPairsGiveTheSameSetOrderWhateverTheSeed) {
  const std::string script =
      "dump MemoryController.Images\npress StartButton\nframes 1\ndump MemoryController.Images\n";
  // Returns the picture order before and after StartButton, for one seed and one setting.
  auto images = [&](unsigned long long seed, bool randomize) {
    zt::RunResult r = zt::RunScript(script, ft::Seeded(seed, {"--set", std::string("MemoryController.randomizePairs=") +
                                                                           (randomize ? "true" : "false")}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    auto dumps = r.Dumps();
    EXPECT_EQ(dumps.size(), 2u);
    // An ASSERT macro can stand only in a function that returns void, so the lambda reports with
    // EXPECT and returns two empty lists. The size check of 130 in the test body then stops the
    // test.
    if (dumps.size() != 2) return std::make_pair(std::vector<std::string>{}, std::vector<std::string>{});
    return std::make_pair(ft::Names(dumps[0], "MemoryController.Images"),
                          ft::Names(dumps[1], "MemoryController.Images"));
  };
  auto [sceneOrder, kept1] = images(1, false);
  auto [sceneOrder2, kept2] = images(2, false);
  ASSERT_EQ(sceneOrder.size(), 130u);
  // With the pairs kept, pressing start leaves the scene's own order as it was, so the seed has
  // nothing to change.
  EXPECT_EQ(kept1, sceneOrder);
  EXPECT_EQ(kept2, kept1);
  EXPECT_EQ(sceneOrder2, sceneOrder);
  // The same two seeds do shuffle differently when the pairs are shuffled.
  EXPECT_NE(images(1, true).second, images(2, true).second);
}

}  // namespace

namespace {

// Every refusal of an option says where the options are told: malformed values, unknown options,
// scene values, a start order, a home that is no folder.
TEST(LaunchOptions, EveryRefusedOptionPointsToTheHelp) {
  zt::TempHome home;
  const std::string file = (home.Path() / "file").string();
  // An empty file gives the --home case a path that exists and yet is no folder.
  std::fclose(std::fopen(file.c_str(), "w"));
  const std::vector<Args> bad = {
      {"--seed", "abc"}, {"--seed"},     {"--no-such-option"},    {"-x"},
      {"stray"},         {"--help=yes"}, {"--set", "Nobody.a=1"}, {"--start-order", "Nobody"},
      {"--home", file}};
  for (const Args& extra : bad) {
    SCOPED_TRACE(extra.front());
    Args args = {"--headless", "--script", "-"};
    args.insert(args.end(), extra.begin(), extra.end());
    zt::RunResult r = zt::RunArgs(args, "dump\n");
    EXPECT_EQ(r.exitCode, 2);
    // Only the ending is fixed, since each refusal gives its own reason before it.
    EXPECT_TRUE(r.err.ends_with(" (see zorvik --help)\n")) << r.err;
  }
}

TEST(LaunchOptions, DashHIsHelp) {
  zt::RunResult shortForm = zt::RunArgs({"-h"});
  zt::RunResult longForm = zt::RunArgs({"--help"});
  EXPECT_EQ(shortForm.exitCode, 0);
  EXPECT_EQ(shortForm.out, longForm.out);
  EXPECT_NE(shortForm.out.find("-h, --help"), std::string::npos) << shortForm.out;
}

// The demo plays on the device the options describe: its language is the one the game starts in.
TEST(LaunchOptions, TheDemoPlaysInTheDeviceLanguageGiven) {
  zt::TempHome home;
  zt::RunResult r = zt::RunArgs({"--demo", "--seed", "3", "--home", home.Path().string(), "--out",
                                 (home.Path() / "out").string(), "--device-language", "Korean"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::ifstream prefs(home.Path() / ".config/zorvik/preferences.txt");
  // The extra parentheses keep this from being read as a function declaration; the empty braces
  // are the end-of-stream iterator.
  std::string stored((std::istreambuf_iterator<char>(prefs)), {});
  // The option takes the language's name and the preference holds the game's own code for it, so
  // Korean ends up as kr.
  EXPECT_NE(stored.find("\"Language\" = \"kr\""), std::string::npos) << stored;
}

}  // namespace
