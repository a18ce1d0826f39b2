// The player's name through the store, and a preference file that cannot be trusted at start.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/flow/FlowSupport.h"

namespace {

using ft::Key;
namespace fs = std::filesystem;

// Runs the game from scripts in a headless harness and compares dumps taken before and after a
// restart with what the preference store should have kept. A restart inside a script starts the
// game again on the same home, so the second dump shows what really went through the file. The
// name tests type a text and start a run, the bad-file test plants a preference file before the
// first launch, and the sound test presses the toggles and reads the stored values back. ReadFile
// and WriteFile handle raw bytes, so planted and set-aside files can be compared exactly.
const std::string kBad = "\xEF\xBF\xBD";

// The text that goes in and the text expected back. They differ only where the input is not valid
// UTF-8.
struct NameCase {
  const char* what;
  std::string typed;
  std::string kept;
};

TEST(PlayerName, AnyNameIsKeptExactlyAcrossARestart) {
  // In the last three rows a lone FF byte becomes one replacement mark, the cut sequence E2 82
  // becomes one for both its bytes, and C0 AF becomes two. The literal with FF is split before the
  // c because a hex escape takes in every hex digit that follows it.
  const std::vector<NameCase> cases = {
      {"empty", "", ""},
      {"plain", "Ann", "Ann"},
      {"ten thousand characters", std::string(10000, 'n'), std::string(10000, 'n')},
      {"emoji", "\xF0\x9F\xA6\x8A\xF0\x9F\x90\x99", "\xF0\x9F\xA6\x8A\xF0\x9F\x90\x99"},
      {"right to left", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7",
       "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7"},
      {"combining accent", "e\xCC\x81", "e\xCC\x81"},
      {"ampersand", "Tom & Jerry", "Tom & Jerry"},
      {"percent", "100% %s %n %d", "100% %s %n %d"},
      {"quotes", "\"Ann\" 'Bo'", "\"Ann\" 'Bo'"},
      {"backslash", "C:\\names\\", "C:\\names\\"},
      {"line break", "two\nlines", "two\nlines"},
      {"tab and bell", "a\tb\x07", "a\tb\x07"},
      {"markup", "<b>bold</b> = \"x\"", "<b>bold</b> = \"x\""},
      {"invalid bytes",
       "ab\xFF"
       "c",
       "ab" + kBad + "c"},
      {"cut sequence", "x\xE2\x82", "x" + kBad},
      {"overlong", "\xC0\xAF", kBad + kBad},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    zt::RunResult r = zt::RunScript("type " + ft::Quoted(c.typed) +
                                    "\npress StartButton\nframes 1\ndump GameManager.name\nrestart\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto dumps = r.Dumps();
    // The checks below index both dumps, so a wrong count has to end the test here.
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(Key(dumps[0], "GameManager.name"), c.kept);
    EXPECT_EQ(Key(dumps[1], "pref.user_name"), c.kept);
    EXPECT_EQ(Key(dumps[1], "GameManager.inputField.text"), c.kept);
    EXPECT_TRUE(r.Tagged('E').empty());
  }
}

TEST(PlayerName, TheResultScreenShowsTheNameOrQuestionMarks) {
  struct Case {
    std::string typed;
    std::string shown;
    std::string name;
  };
  for (const Case& c : {Case{"", "???", "???"}, Case{"Bo", "NAME: Bo", "Bo"}, Case{"???", "NAME: ???", "???"}}) {
    SCOPED_TRACE(c.typed);
    zt::RunResult r = zt::RunScript("type " + ft::Quoted(c.typed) + "\n" + ft::kLoseRun + "dump GameManager.\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    nlohmann::json d = r.LastDump();
    EXPECT_EQ(ft::ScreensOf(d), ft::kResultScreen);
    EXPECT_EQ(Key(d, "GameManager.UserName.text"), c.shown);
    EXPECT_EQ(Key(d, "GameManager.name"), c.name);
  }
}

// Reads in binary so that line ends and zero bytes come back unchanged. A file that cannot be
// opened gives an empty string, the same as an empty file, so callers check that it exists first.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The parent folder may not exist in a new home. The stream is a temporary that closes at the end
// of the statement, so the bytes are on file before the game is launched.
void WriteFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

struct BadStore {
  const char* what;
  std::string bytes;
  bool folder = false;  // a folder where the file should be: it cannot be read at all
};

TEST(PreferenceFile, AnUntrustworthyFileIsKeptAsideAndTheGameStartsWithDefaults) {
  // A complete store whose last line counts its entries. Cut at 50 bytes it ends just after the
  // equals sign of the sound line; cut before text it ends after a whole line, so only the missing
  // end line tells that something was lost.
  const std::string valid =
      "# zorvik preferences v1\nint \"fx\" = 0\nint \"sound\" = 0\ntext \"user_name\" = \"Zed\"\n# end 3 keys\n";
  // The binary row passes its length of 16 because a plain C string would stop at the first zero
  // byte.
  const std::vector<BadStore> cases = {
      {"damaged", "# zorvik preferences v1\nint \"sound\" = zero\n# end 1 keys\n"},
      {"cut mid-line", valid.substr(0, 50)},
      {"cut at a line end", valid.substr(0, valid.find("text"))},
      {"empty", ""},
      {"foreign", "<?xml version=\"1.0\"?>\n<map><int name=\"sound\" value=\"0\" /></map>\n"},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
      {"unreadable", "", true},
  };
  for (const BadStore& c : cases) {
    SCOPED_TRACE(c.what);
    // A new home for each case, so that the number in the set-aside name starts at 1 again.
    zt::TempHome home;
    const fs::path file = home.PrefsFile();
    if (c.folder)
      fs::create_directories(file / "inside");
    else
      WriteFile(file, c.bytes);

    zt::RunResult r = zt::RunScript("dump\ntype Kim\npress StartButton\nframes 1\nrestart\ndump\n", ft::At(home));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto errors = r.Tagged('E');
    // The run covers two starts, so exactly one error also means that the second start had nothing
    // to complain about.
    ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
    EXPECT_NE(errors[0].find(file.string()), std::string::npos) << "the line must name the file: " << errors[0];

    auto dumps = r.Dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(Key(dumps[0], "GameManager.inputField.text"), "");
    // The valid text holds 0 for both sounds, so a 1 here shows that no entry read before the
    // damage was kept.
    EXPECT_EQ(Key(dumps[0], "SoundManager.soundIsOn"), 1);
    EXPECT_EQ(Key(dumps[0], "SoundManager.fxIsOn"), 1);
    // Only what this start wrote: the language it derived.
    for (auto& [k, v] : dumps[0].items())
      EXPECT_TRUE(!k.starts_with("pref.") || (k == "pref.Language" && v == "en"))
          << "a value of the bad file came in: " << k;

    // The bad file waits beside the new one, as it was.
    const fs::path aside = file.string() + ".damaged-1";
    // Has to hold before the bytes are compared: ReadFile returns an empty string for a missing
    // file, which would pass in the empty case.
    ASSERT_TRUE(fs::exists(aside));
    if (c.folder)
      EXPECT_TRUE(fs::is_directory(aside / "inside"));
    else
      EXPECT_EQ(ReadFile(aside), c.bytes);
    // Directory order is unspecified, hence the sort. The exact list also rules out leftover
    // temporary files and a second set-aside copy.
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(file.parent_path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"preferences.txt", "preferences.txt.damaged-1", "preferences.txt.lock"}));

    // The next save writes a sound file that the next launch reads.
    EXPECT_EQ(Key(dumps[1], "pref.user_name"), "Kim");
    EXPECT_EQ(Key(dumps[1], "GameManager.inputField.text"), "Kim");
  }
}

TEST(PreferenceFile, SoundAndFxAreWrittenTogetherAndSurviveARestart) {
  struct Case {
    std::string presses;
    int sound;
    int fx;
  };
  // Both settings start at 1. Music then Fx goes from 1,1 to 0,0 and then to 0,1; three Fx presses
  // take the effects through 0, 1 and 0 while sound stays 1.
  const std::vector<Case> cases = {
      {"press MusicButton\n", 0, 0},  // the music toggle flips the effects too
      {"press FxButton\n", 1, 0},
      {"press MusicButton\npress MusicButton\n", 1, 1},
      {"press MusicButton\npress FxButton\n", 0, 1},
      {"press FxButton\npress FxButton\npress FxButton\n", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.presses);
    zt::RunResult r = zt::RunScript(c.presses + "dump pref.\nrestart\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto dumps = r.Dumps();
    ASSERT_EQ(dumps.size(), 2u);
    // Compares the whole set of keys, so pressing only FxButton must store the sound value as
    // well.
    EXPECT_EQ(dumps[0], (nlohmann::json{{"pref.Language", "en"}, {"pref.sound", c.sound}, {"pref.fx", c.fx}}));
    EXPECT_EQ(Key(dumps[1], "pref.sound"), c.sound);
    EXPECT_EQ(Key(dumps[1], "pref.fx"), c.fx);
    EXPECT_EQ(Key(dumps[1], "SoundManager.soundIsOn"), c.sound);
    EXPECT_EQ(Key(dumps[1], "SoundManager.fxIsOn"), c.fx);
    EXPECT_EQ(Key(dumps[1], "SoundManager.musicOnImage.active"), c.sound == 1);
    EXPECT_EQ(Key(dumps[1], "SoundManager.musicOffImage.active"), c.sound == 0);
    EXPECT_EQ(Key(dumps[1], "SoundManager.fxOnImage.active"), c.fx == 1);
    EXPECT_EQ(Key(dumps[1], "SoundManager.fxOffImage.active"), c.fx == 0);
  }
  zt::RunResult once = zt::RunScript("press MusicButton\n");
  std::vector<std::string> expected = {"ChangeSoundOptions", "sound : 0", "ChangeFxOptions", "fx : 0"};
  std::vector<std::string> lines = once.Tagged('D');
  auto pressed = std::find(lines.begin(), lines.end(), "ChangeSoundOptions");
  // Drops the start-up lines and compares all the rest, so an extra debug line after the press
  // fails too. If the first line is never logged, the range is empty and the check fails cleanly.
  EXPECT_EQ(std::vector<std::string>(pressed, lines.end()), expected);
  EXPECT_TRUE(once.HasLine("P music mute on"));
}

}  // namespace
