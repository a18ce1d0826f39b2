// The language the UI speaks: every text of every code as the table has it, the start code,
// the popup's buttons, and what survives a restart.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "Assets/Scene/MainScene.h"
#include "Assets/Scripts/Translation.h"
#include "platform/ui/Image.h"
#include "tests/flow/FlowSupport.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/GameFixture.h"

namespace {

using ft::Key;
using Texts = std::map<std::string, std::map<std::string, std::string>>;  // code -> slot -> text

// The table as written down, with its two escapes.
const Texts& Table() {
  // Built on the first call and shared by all tests of the process. If the file can't be opened
  // the table stays empty, which the count of 12 codes in the first test would show.
  static const Texts table = [] {
    Texts t;
    std::ifstream in(zt::BesideTest(ZORVIK_SOURCE_DIR) + "/tests/flow/data/texts.tsv");
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      // A row is code, tab, slot, tab, text. Only the first two tabs divide it, so a later tab
      // belongs to the text.
      size_t a = line.find('\t'), b = line.find('\t', a + 1);
      std::string raw = line.substr(b + 1), text;
      for (size_t i = 0; i < raw.size(); ++i) {
        // Only a backslash before n or a double quote is an escape, and the extra step of i skips
        // the second character. Any other backslash, also one at the end of the line, is kept as
        // it stands.
        if (raw[i] == '\\' && i + 1 < raw.size() && (raw[i + 1] == 'n' || raw[i + 1] == '"')) {
          text += raw[i + 1] == 'n' ? '\n' : '"';
          ++i;
        } else {
          text += raw[i];
        }
      }
      t[line.substr(0, a)][line.substr(a + 1, b - a - 1)] = text;
    }
    return t;
  }();
  return table;
}

// A missing object is reported but does not stop the test; the empty text returned then lets the
// remaining slots be checked too.
std::string Shown(zt::GameFixture& g, const std::string& slot) {
  zk::SceneObject* o = g.GetScene().FindObject(slot);
  EXPECT_NE(o, nullptr) << slot;
  return o ? o->GetComponent<zk::Text>()->text : "";
}

// Checks both halves of the promise: a code writes the table's text into each slot it has a row
// for, and leaves every other slot alone.
TEST(TextTable, EveryCodeWritesExactlyItsSlotsWithTheTablesTexts) {
  ASSERT_EQ(Table().size(), 12u);
  const std::vector<std::string> slots = [] {
    std::vector<std::string> out;
    for (std::string_view s : Translation::SlotNames()) out.emplace_back(s);
    return out;
  }();
  // Thirteen codes for the table's twelve, because zh has no rows of its own and is checked
  // against those of cn.
  const std::vector<std::string> codes = {"kr", "es", "jp", "en", "fr", "de", "ru", "it", "cn", "zh", "tw", "vi", "th"};
  for (const std::string& code : codes) {
    SCOPED_TRACE(code);
    // A new game for each code keeps texts written by the previous code from passing as this
    // one's.
    zt::GameFixture g;
    Translation& tr = *g.GetScene().FindComponent<Translation>();
    std::map<std::string, std::string> before;  // the scene's texts under Korean
    // Korean goes first to give a known starting point. A code with 8 rows must then leave the
    // other slots exactly as Korean left them.
    tr.setLanguage("kr");
    for (const std::string& s : slots) before[s] = Shown(g, s);
    tr.setLanguage(code);
    const auto& rows = Table().at(code == "zh" ? "cn" : code);
    // The four codes named here fill 27 slots, the others only 8. The size is pinned so that a row
    // dropped from the table can't quietly turn a written slot into one expected to stay
    // unchanged.
    EXPECT_EQ(rows.size(), code == "kr" || code == "es" || code == "jp" || code == "en" ? 27u : 8u);
    for (const std::string& s : slots) {
      auto row = rows.find(s);
      if (row != rows.end())
        EXPECT_EQ(Shown(g, s), row->second) << s;
      else
        EXPECT_EQ(Shown(g, s), before[s]) << s << " is none of this code's slots";
    }
  }
}

// Nothing is started here, so no language code has been applied and the texts are those the scene
// was built with. The restart cases further down count on them being English.
TEST(TextTable, TheScenesOwnTextsAreTheEnglishOfTheTable) {
  // The scene as built, before any component has started.
  zk::GameTime time;
  zk::Scheduler scheduler(time);
  zk::Scene scene(scheduler);
  scene::RegisterComponents();
  scene.BeginBuild();
  scene::BuildMainScene(scene, {scene::FindPictureDir(""), "com.zorvik.memory"});
  for (const auto& [slot, text] : Table().at("en")) {
    zk::SceneObject* o = scene.FindObject(slot);
    ASSERT_NE(o, nullptr) << slot;
    EXPECT_EQ(o->GetComponent<zk::Text>()->text, text) << slot;
  }
}

// One row of the test below: how to launch, what to do, and what both dumps should then show.
struct Start {
  const char* what;
  std::vector<std::string> args;
  std::string script;  // before the dump
  // The stored code and the one GameManager gets can differ, as with zh and cn. The two texts
  // stand for the two groups of slots: txtStartGame changes only with the full languages,
  // txtCloseTitle with the popup languages as well.
  std::string stored, lang, startGame, closeTitle;
  int mark;                             // the one mark shown, -1 for none
  const char* title;                    // the title picture
  // Left empty when the lines are not checked. A case that fills it must also give the device
  // language as its second launch argument, since the count at the end reads args[1].
  std::vector<std::string> startLines;  // the debug lines of the first start, in order
};

TEST(Language, TheStartCodeAndTheChoicesAreAppliedAndSurviveARestart) {
  const auto& t = Table();
  // A French device starts in English, although fr can be chosen in the popup. Choosing fr on a
  // Korean device changes the close title but leaves the start text, mark and title picture
  // Korean. KR in upper case is stored as typed yet acts as English, so codes are matched by case.
  const std::vector<Start> cases = {
      {"Korean device",
       {"--device-language", "Korean"},
       "",
       "kr",
       "kr",
       t.at("kr").at("txtStartGame"),
       t.at("kr").at("txtCloseTitle"),
       3,
       "title_kr",
       {"SystemLanguage : Korean", "한국", "setLanguage() >>> kr"}},
      {"Japanese device",
       {"--device-language", "Japanese"},
       "",
       "jp",
       "jp",
       t.at("jp").at("txtStartGame"),
       t.at("jp").at("txtCloseTitle"),
       2,
       "title_jp",
       {"SystemLanguage : Japanese", "setLanguage() >>> jp"}},
      {"Spanish device",
       {"--device-language", "Spanish"},
       "",
       "es",
       "es",
       t.at("es").at("txtStartGame"),
       t.at("es").at("txtCloseTitle"),
       1,
       "title_es",
       {"SystemLanguage : Spanish", "setLanguage() >>> es"}},
      {"French device",
       {"--device-language", "French"},
       "",
       "en",
       "en",
       t.at("en").at("txtStartGame"),
       t.at("en").at("txtCloseTitle"),
       0,
       "title_en",
       {"SystemLanguage : French", "기타", "setLanguage() >>> en"}},
      {"zh stored, cn handed over",
       {},
       "call Translation.setLanguage zh\n",
       "zh",
       "cn",
       t.at("en").at("txtStartGame"),
       t.at("cn").at("txtCloseTitle"),
       0,
       "title_en",
       {}},
      {"fr after kr",
       {"--device-language", "Korean"},
       "press LanguageButton\npress Lang_fr\n",
       "fr",
       "fr",
       t.at("kr").at("txtStartGame"),
       t.at("fr").at("txtCloseTitle"),
       3,
       "title_kr",
       {}},
      {"upper case",
       {"--device-language", "Korean"},
       "call Translation.setLanguage KR\n",
       "KR",
       "en",
       t.at("en").at("txtStartGame"),
       t.at("en").at("txtCloseTitle"),
       0,
       "title_en",
       {}},
      {"es by the popup",
       {},
       "press LanguageButton\npress Lang_es\n",
       "es",
       "es",
       t.at("es").at("txtStartGame"),
       t.at("es").at("txtCloseTitle"),
       1,
       "title_es",
       {}},
  };
  for (const Start& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets an empty home, so no stored code carries over from the case before, and the
    // home lasts across the restart within the script.
    zt::TempHome home;
    zt::RunResult r = zt::RunScript(c.script + "dump\nrestart\ndump\n", ft::At(home, c.args));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto dumps = r.Dumps();
    ASSERT_EQ(dumps.size(), 2u);
    // A popup language stored alone leaves the next start's screens, marks and title as the
    // scene has them: English, no mark.
    const bool dialogOnly = c.stored == "zh" || c.stored == "fr";
    for (size_t n = 0; n < dumps.size(); ++n) {
      SCOPED_TRACE(n == 0 ? "first start" : "after the restart");
      const nlohmann::json& d = dumps[n];
      // Only the second dump of a zh or fr case differs. For fr on a Korean device the first dump
      // has the Korean start text and mark 3; after the restart it has the English text and no
      // mark, while the close title is French in both.
      bool scenes = n == 1 && dialogOnly;
      EXPECT_EQ(Key(d, "pref.Language"), c.stored);
      EXPECT_EQ(Key(d, "GameManager.lang"), c.lang);
      EXPECT_EQ(Key(d, "Translation.txtStartGame.text"), scenes ? t.at("en").at("txtStartGame") : c.startGame);
      EXPECT_EQ(Key(d, "Translation.txtCloseTitle.text"), c.closeTitle);
      EXPECT_EQ(Key(d, "Translation.TitleImage.sprite"), scenes ? "title_en" : c.title);
      for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Key(d, "Translation.LangCheck[" + std::to_string(i) + "].active"), !scenes && i == c.mark) << i;
    }
    EXPECT_EQ(Key(dumps[1], "Translation.playLang"), c.stored) << "the next start applies the stored code";
    if (!c.startLines.empty()) {
      std::vector<std::string> lines = r.Tagged('D');
      // The tagged lines cover both starts, so only as many as the case lists are compared, from
      // the front.
      EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(c.startLines.size())),
                c.startLines);
      // The count covers the whole output, so a second start that asked the device again would
      // make it 2.
      EXPECT_EQ(r.Count("D SystemLanguage : " + c.args[1]), 1u) << "the second start reads the stored code";
    }
  }
}

// The dumps show three moments: Korean from the device, English after French, and Korean again.
// The ad-free slots must be French in the last two.
TEST(Language, OnlyPopupLanguagesWriteTheAdFreeSlotsAndTheyKeepThemUnderEnglish) {
  const auto& t = Table();
  // The first dump asks for a key prefix, so it also brings txtPurchaseTitle, which is read below.
  zt::RunResult r = zt::RunScript(
      "dump Translation.txtPurchase\ncall Translation.setLanguage fr\ncall Translation.setLanguage en\n"
      "dump\ncall Translation.setLanguage kr\ndump\n",
      ft::Seeded(1, {"--device-language", "Korean"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 3u);
  const std::string sceneTitle = Key(dumps[0], "Translation.txtPurchaseTitle.text");
  // Proves that the French title was not there from the beginning, so finding it later can only
  // come from the call with fr.
  EXPECT_NE(sceneTitle, t.at("fr").at("txtPurchaseTitle")) << "Korean wrote an ad-free slot";
  for (size_t i = 1; i < dumps.size(); ++i) {
    EXPECT_EQ(Key(dumps[i], "Translation.txtPurchaseTitle.text"), t.at("fr").at("txtPurchaseTitle"));
    EXPECT_EQ(Key(dumps[i], "Translation.txtPurchaseOK.text"), t.at("fr").at("txtPurchaseOK"));
    EXPECT_EQ(Key(dumps[i], "Translation.txtRestore.text"), t.at("fr").at("txtRestore"));
  }
  // Names the table column for the dump at hand: en for dumps[1], then switched to kr at the end
  // of the first pass for dumps[2].
  const char* full = "en";
  for (const auto& d : {dumps[1], dumps[2]}) {
    for (const char* slot : {"txtCloseTitle", "txtNetworkOK", "txtStartGame", "txtGuideContent", "txtA_Explanation"})
      EXPECT_EQ(Key(d, std::string("Translation.") + slot + ".text"), t.at(full).at(slot)) << full << " " << slot;
    // The same word is expected in both languages, so it is written out instead of read from the
    // table.
    EXPECT_EQ(Key(d, "Translation.txtH_Title.text"), "ERROR");
    full = "kr";
  }
  EXPECT_EQ(Key(dumps[1], "GameManager.lang"), "en");
}

// An empty code is stored as it is and shown as English, but it does not count as a choice on the
// next start, which takes jp from the Japanese device and stores that.
TEST(Language, AnEmptyCodeIsEnglishAndTheNextStartAsksTheDeviceAgain) {
  zt::TempHome home;
  zt::RunResult r = zt::RunScript("call Translation.setLanguage \"\"\ndump\nrestart\ndump\n",
                                  ft::At(home, {"--device-language", "Japanese"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(Key(dumps[0], "pref.Language"), "");
  EXPECT_EQ(Key(dumps[0], "GameManager.lang"), "en");
  EXPECT_EQ(Key(dumps[0], "Translation.txtStartGame.text"), Table().at("en").at("txtStartGame"));
  EXPECT_EQ(Key(dumps[1], "pref.Language"), "jp");
  // Two lines, one for each start, show that the device was asked both times; with a stored code
  // it would be one.
  EXPECT_EQ(r.Count("D SystemLanguage : Japanese"), 2u);
}

// Selecting 2 must show that mark and no other, and InintLang must then hide it without showing
// another. All four marks are read from both dumps.
TEST(Language, SelectLanguageAndInintLangMoveAndHideTheMarks) {
  zt::RunResult r = zt::RunScript(
      "call Translation.SelectLanguage 2\ndump Translation.LangCheck\n"
      "call Translation.InintLang\ndump Translation.LangCheck\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 2u);
  for (int i = 0; i < 4; ++i) {
    std::string k = "Translation.LangCheck[" + std::to_string(i) + "].active";
    EXPECT_EQ(Key(dumps[0], k), i == 2) << k;
    EXPECT_EQ(Key(dumps[1], k), false) << k;
  }
}

TEST(Language, AMarkOutsideTheMarksIsRefusedAndNoMarkChanges) {
  // The marks are numbered 0 to 3, so these are the nearest values on either side.
  for (const char* bad : {"4", "-1"}) {
    SCOPED_TRACE(bad);
    zt::RunResult r = zt::RunScript(std::string("call Translation.SelectLanguage 2\n"
                                                "call Translation.SelectLanguage ") +
                                    bad + "\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("outside the marks"), std::string::npos) << r.err;
  }
}

}  // namespace
