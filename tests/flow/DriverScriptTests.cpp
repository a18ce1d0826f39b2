// Script lines of the headless driver: refusals, quoting, press, dump, restart and reload-scene.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/flow/FlowSupport.h"
#include "tests/support/Match.h"

namespace {

using ft::Key;
using ft::Names;

struct BadLine {
  std::string line;
  std::string mentions;  // a part of the reason that points at the culprit
};

TEST(ScriptLines, ABadLineStopsTheRunNamingItsLineAndKeepsTheOutputBefore) {
  // The cases cover unknown commands, names and values, wrong argument counts, broken quoting, and
  // indexes or numbers out of range. Grade[10] is one past the end, as the grades run from 0 to 9.
  const std::vector<BadLine> cases = {
      {"jump 3", "jump"},
      {"call Nobody.Do", "Nobody"},
      {"call GameManager.Fly", "Fly"},
      {"call MemoryController.NextStep", "NextStep"},  // registered, but not public
      {"call GameManager", "GameManager"},
      {"call GameManager.OpenPopup NoSuchPopup", "NoSuchPopup"},
      {"call GameManager.OpenPopup", "OpenPopup"},
      {"call GameManager.StartGame now", "StartGame"},
      {"call MemoryController.Pause maybe", "Pause"},
      {"call MemoryController.AddQuest 1.5", "AddQuest"},
      {"call SoundManager.DivideVolume two", "DivideVolume"},
      {"call SoundManager.PlayOneTime2 noSuchClip", "noSuchClip"},
      {"call SoundManager.PlayMusic GameBGM[9] 0.5", "GameBGM[9]"},
      {"call SoundManager.PlayMusic GameBGM[0] loud", "PlayMusic"},
      {"press NoSuchButton", "NoSuchButton"},
      {"press Title", "Title"},  // shown, but not a button
      {"select 99", "99"},
      {"select", "select"},
      {"frames many", "many"},
      {"frames -1", "-1"},
      {"frames 1 2", "frames"},
      {"wait soon", "soon"},
      {"wait -0.5", "-0.5"},
      {"key space", "escape"},
      {"type two words", "type"},
      {"type \"unclosed", "quote"},
      {"type \"bad \\q escape\"", "\\q"},
      {"touch 1,2,3", "1,2,3"},
      {"set network wifi", "wifi"},
      {"set field GameManager.nothing 1", "nothing"},
      {"set field MemoryController.levelcards 5", "levelcards"},
      {"set field AdManager.percent many", "many"},
      {"set field GameManager.Grade[10].active true", "10"},
      {"set field GameManager.Grade[x].active true", "[x]"},
      {"set field MemoryController.questsGridLayout.spacing 1", "spacing"},
      {"set field MemoryController.questsGridLayout.cellSize 1e30,1", "1e30"},
      {"set field MemoryController.cardsGridLayout.constraintCount 2147483647", "2147483647"},
      {"set field SoundManager.soundAudioSource.volume 2", "volume"},
      {"set field SoundManager.GameBGM[0].active true", "GameBGM"},
      {"dump a b", "dump"},
      {"restart now", "restart"},
      {"quit now", "quit"},
  };
  const std::string before = "call GameManager.ShowGuide\ndump GameManager.GuideUI\n\n# line 4 is a comment\n";
  // The leading break ends the bad line. Should the run go on, HideGuide and the dump after it
  // would add a last output line that differs from the one expected below.
  const std::string after = "\ncall GameManager.HideGuide\ndump\n";
  zt::RunResult good = zt::RunScript(before);
  ASSERT_EQ(good.exitCode, 0) << good.err;
  for (const BadLine& c : cases) {
    SCOPED_TRACE(c.line);
    zt::RunResult r = zt::RunScript(before + c.line + after);
    EXPECT_EQ(r.exitCode, 2);
    // The reason is what stands after the line number, and only that part is searched, so the
    // culprit has to be named in the reason itself.
    const auto m = zt::Pattern("error: line 5: ([^\n]+)\n").Match(r.err);
    ASSERT_TRUE(m.has_value()) << r.err;
    EXPECT_NE(m->at(1).find(c.mentions), std::string::npos) << "the reason does not name the culprit: " << m->at(1);
    ASSERT_FALSE(r.Lines().empty());
    EXPECT_EQ(r.Lines().back(), "J {\"GameManager.GuideUI.active\": true}") << "lines after the bad one ran";
    // The output of the bad run has to be a beginning of the good one's: it may stop sooner but
    // must not differ in anything it printed.
    EXPECT_TRUE(good.out.starts_with(r.out)) << "the output before the bad line changed";
  }
}

// Every kind of argument reaches the operation, and an operation with a result can be called too.
TEST(ScriptLines, CallPassesEachKindOfArgument) {
  struct Case {
    std::string line;
    std::vector<std::string> lines;  // what the call prints, before the dump
    std::string key = {};            // then this key of the dump holds `value`
    nlohmann::json value = nullptr;
  };
  const std::vector<Case> cases = {
      {"call SoundManager.DivideVolume 2", {}, "SoundManager.soundAudioSource.volume", 0.3},
      {"call SoundManager.PlayMusic GameBGM[0] 0.25",
       {"P music play GameBGM[0] 0.25 loop"},
       "SoundManager.soundAudioSource.volume",
       0.25},
      {"call SoundManager.PlayOneTime2 soundCorrect", {"P sfx fx2 soundCorrect"}},
      {"call SoundManager.PlayOneTime \"clickAC\"", {"P sfx fx clickAC"}},
      {"call Translation.setLanguage \"es\"", {"D setLanguage() >>> es"}, "GameManager.lang", "es"},
      {"call Translation.setLanguage jp", {"D setLanguage() >>> jp"}, "pref.Language", "jp"},
      {"call MemoryController.Pause true", {}, "MemoryController.isPaused", true},
      {"call GameManager.OpenPopup GuideUI", {}, "GameManager.GuideUI.active", true},
      {"call Capture.GetSDKLevel", {"D sdkLevel : 0"}},
      {"call AdManager.RandomNumber 50", {}},
      {"call SoundManager.RandomMusic 3", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The call stands between two dumps, so segment 1 holds just what it printed and the dumps
    // show the state on either side.
    zt::RunResult r = zt::RunScript("dump\n" + c.line + "\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ft::Segment(r, 1), c.lines);
    auto dumps = r.Dumps();
    ASSERT_EQ(dumps.size(), 2u);
    if (c.key.empty()) continue;
    EXPECT_NE(Key(dumps[0], c.key), c.value) << "the value was there before the call";
    nlohmann::json now = Key(dumps[1], c.key);
    // Fractions are compared with a margin: 0.3 has no exact binary form, and a copy that went
    // through a float is not equal to the double written here. Other kinds must match exactly.
    if (now.is_number_float())
      EXPECT_NEAR(now.get<double>(), c.value.get<double>(), 1e-6);
    else
      EXPECT_EQ(now, c.value);
  }
}

// A property of what a field references is named as its dump key names it, list elements too.
TEST(ScriptLines, SetFieldWritesWhatTheDumpKeyShows) {
  // One path serves as the target of set field, as the prefix given to dump and as the key looked
  // up, so a name that differs in any of the three fails the case.
  struct Case {
    std::string path;
    std::string value;     // as written in the script
    nlohmann::json shown;  // what the dump key of the same path then holds
  };
  // The size pairs are written as one word with a comma and show up as a two-element array. Texts
  // with a space need quotes in the script, and the quotes are not part of the value.
  const std::vector<Case> cases = {
      {"PinchZoom.camera.orthographicSize", "3", 3},
      {"GameManager.GuideUI.active", "true", true},
      {"GameManager.Grade[3].active", "true", true},
      {"Translation.LangCheck[2].active", "true", true},
      {"Capture.DisableObjests[0].active", "false", false},
      {"Translation.TitleImage.active", "false", false},
      {"GameManager.Score.text", "\"Score : 99\"", "Score : 99"},
      {"GameManager.inputField.text", "\"Ann Lee\"", "Ann Lee"},
      {"MemoryController.cardsGridLayout.constraintCount", "3", 3},
      {"MemoryController.questsGridLayout.cellSize", "120,140", {120, 140}},
      {"MemoryController.questsGridLayout.spacing", "7,9", {7, 9}},
      {"SoundManager.soundAudioSource.volume", "0.25", 0.25},
      {"SoundManager.soundAudioSource.loop", "false", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    zt::RunResult r =
        zt::RunScript("dump " + c.path + "\nset field " + c.path + " " + c.value + "\ndump " + c.path + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto dumps = r.Dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_NE(Key(dumps[0], c.path), c.shown) << "the value was there before";
    // JSON numbers compare by value here, so 3 in the table equals a dumped 3.0, and 0.25 is exact
    // in binary and needs no margin.
    EXPECT_EQ(Key(dumps[1], c.path), c.shown);
  }
  // The music channel's mute is the platform's: it is heard of as the music button's is.
  zt::RunResult muted = zt::RunScript("dump\nset field SoundManager.soundAudioSource.mute true\ndump\n");
  ASSERT_EQ(muted.exitCode, 0) << muted.err;
  EXPECT_EQ(ft::Segment(muted, 1), std::vector<std::string>{"P music mute on"});
  EXPECT_EQ(Key(muted.LastDump(), "SoundManager.soundAudioSource.mute"), true);
}

TEST(ScriptLines, QuotedWordsKeepSpacesAndTheirThreeEscapes) {
  struct Case {
    std::string word;  // as written in the script
    std::string text;  // what the name input then holds
  };
  // Each word passes through two layers: the C++ literal first, then the script's own quoting. In
  // the source \"line\\nbreak\" is the script word "line\nbreak", which the driver turns into a
  // real line break. In the case with a doubled backslash before the n, the pair yields one
  // backslash and the n stays a letter.
  const std::vector<Case> cases = {
      {"plain", "plain"},
      {"\"two words\"", "two words"},
      {"\"  padded  \"", "  padded  "},
      {"\"line\\nbreak\"", "line\nbreak"},
      {"\"say \\\"hi\\\"\"", "say \"hi\""},
      {"\"back\\\\slash\"", "back\\slash"},
      {"\"\\\\n stays two characters\"", "\\n stays two characters"},
      {"\"\"", ""},
      {"\"#not a comment\"", "#not a comment"},
      {"\"\xEC\xA0\x95\xEB\x8B\xB5 \xF0\x9F\xA6\x8A\"", "\xEC\xA0\x95\xEB\x8B\xB5 \xF0\x9F\xA6\x8A"},
  };
  std::string script;
  // The blanks after the word must not reach the text, while those inside the quotes must. All
  // words share one run, so dump i belongs to case i and each type has to replace the text before
  // it.
  for (const Case& c : cases) script += "type " + c.word + "   \ndump GameManager.inputField\n";
  zt::RunResult r = zt::RunScript(script);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].word);
    EXPECT_EQ(Key(dumps[i], "GameManager.inputField.text"), cases[i].text);
  }
}

TEST(ScriptLines, AHiddenButtonTakesNoPress) {
  // These buttons exist in the scene but are not on the screen at launch. Unlike a name that is
  // unknown, which ends the run with code 2, such a press is reported as missed and the script
  // goes on.
  for (std::string button : {"HomeButton", "NextButton", "GuideClose", "RestartButton", "ResumeButton"}) {
    SCOPED_TRACE(button);
    zt::RunResult r = zt::RunScript("dump\npress " + button + "\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ft::TaggedAfterDump(r, 'P', 0), std::vector<std::string>{"touch-missed " + button});
    EXPECT_TRUE(ft::TaggedAfterDump(r, 'D', 0).empty());
    auto dumps = r.Dumps();
    ASSERT_EQ(dumps.size(), 2u);
    // The dumps are compared whole, the time keys included, so the missed press must change no
    // state and let no game time pass.
    EXPECT_EQ(dumps[0], dumps[1]);
  }
}

TEST(ScriptLines, DumpWithAPrefixKeepsExactlyTheKeysThatStartWithIt) {
  zt::RunResult r = zt::RunScript(
      "type Ann\npress StartButton\nframes 2\ndump\ndump time.\ndump GameManager.Grade[\ndump pref.\ndump nothing.\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 5u);
  // A prefix is plain text: the open bracket in the second one has no special meaning. The last
  // one matches no key and must give an empty object, not an error.
  const std::vector<std::string> prefixes = {"time.", "GameManager.Grade[", "pref.", "nothing."};
  const std::vector<size_t> sizes = {2, 10, 2, 0};  // pref.: the name and the language
  for (size_t i = 0; i < prefixes.size(); ++i) {
    SCOPED_TRACE(prefixes[i]);
    nlohmann::json expected = nlohmann::json::object();
    for (auto& [k, v] : dumps[0].items())
      if (k.starts_with(prefixes[i])) expected[k] = v;
    EXPECT_EQ(dumps[i + 1], expected);
    // The fixed sizes catch a prefix whose keys are gone from both dumps, where two empty objects
    // would still be equal.
    EXPECT_EQ(dumps[i + 1].size(), sizes[i]);
  }
}

TEST(ScriptLines, TheDumpHoldsTheDocumentedKeys) {
  zt::RunResult r = zt::RunScript("type Ann\npress StartButton\nframes 1\ndump\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  nlohmann::json d = r.LastDump();
  // Only presence is checked, so a key may be null, as GameManager.level is here, and further keys
  // may exist.
  std::vector<std::string> keys = {
      "GameManager.MainUI.active",
      "GameManager.GuideUI.active",
      "GameManager.GameUI.active",
      "GameManager.ResultUI.active",
      "GameManager.GameController.active",
      "GameManager.PopupSave.active",
      "GameManager.Score.text",
      "GameManager.UserName.text",
      "GameManager.inputField.text",
      "GameManager.levelCards.text",
      "GameManager.name",
      "GameManager.level",
      "GameManager.lang",
      "GameManager.score",
      "MemoryController.levelcards",
      "MemoryController.targetcards",
      "MemoryController.correctCnt",
      "MemoryController.totalcards",
      "MemoryController.isPaused",
      "MemoryController.index",
      "MemoryController.NextButton.active",
      "MemoryController.BackButton.active",
      "MemoryController.pauseCanvas.active",
      "MemoryController.cardsGridObject.active",
      "MemoryController.questsGridObject.active",
      "MemoryController.memorise",
      "MemoryController.quest",
      "MemoryController.questPictures",
      "MemoryController.Images",
      "MemoryController.questsGridLayout.cellSize",
      "MemoryController.questsGridLayout.spacing",
      "MemoryController.cardsGridLayout.constraintCount",
      "SoundManager.soundIsOn",
      "SoundManager.fxIsOn",
      "SoundManager.volume",
      "SoundManager.soundAudioSource.clip",
      "SoundManager.soundAudioSource.playing",
      "SoundManager.soundAudioSource.mute",
      "SoundManager.soundAudioSource.loop",
      "SoundManager.soundAudioSource.volume",
      "AdManager.admode",
      "AdManager.percent",
      "pref.user_name",
      "Translation.LangCheck[3].active",
      "Translation.txtCloseTitle.text",
      "Translation.playLang",
      "time.timeScale",
      "time.gameTime",
      "ui.selected",
  };
  for (int i = 0; i < 10; ++i) keys.push_back("GameManager.Grade[" + std::to_string(i) + "].active");
  for (const std::string& k : keys) EXPECT_TRUE(d.contains(k)) << k;
  // The types a reader relies on.
  EXPECT_TRUE(d.value("MemoryController.questsGridLayout.cellSize", nlohmann::json()).is_array());
  EXPECT_TRUE(d.value("MemoryController.levelcards", nlohmann::json()).is_number_integer());
  EXPECT_TRUE(d.value("time.gameTime", nlohmann::json()).is_number());
  // The default of 0 matters: with it an absent key gives 0 and fails, whereas a null default
  // would make an absent key look like an unset text.
  EXPECT_TRUE(d.value("GameManager.level", nlohmann::json(0)).is_null()) << "an unset text is null";
  EXPECT_EQ(d.value("pref.user_name", nlohmann::json()), "Ann");
  // The picture set's holder shows the one array the controller shuffled.
  EXPECT_EQ(Names(d, "GameImages.Images"), Names(d, "MemoryController.Images"));
  EXPECT_EQ(Names(d, "GameImages.Images").size(), 130u);
}

// Between two frames the cards of the board a new one replaced are still children, on their way
// out: a dump shows the board the next frame draws.
TEST(ScriptLines, ABoardRebuiltBetweenFramesDumpsOnlyItsOwnCards) {
  // The dumps are taken after HomeButton, after StartButton with no frame in between, and after
  // one more frame; the middle one is where cards of two boards could mix.
  zt::RunResult r =
      zt::RunScript(std::string(ft::kLoseRun) + "press HomeButton\ndump\npress StartButton\ndump\nframes 1\ndump\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 3u);
  for (size_t i = 0; i < dumps.size(); ++i) {
    SCOPED_TRACE(i);
    std::vector<std::string> quest = Names(dumps[i], "MemoryController.quest");
    std::sort(quest.begin(), quest.end());
    // Names are sorted before comparing, so the cards may lie in any order; three distinct ones
    // show that no card of a replaced board is left among them.
    EXPECT_EQ(quest, (std::vector<std::string>{"0", "1", "2"}));
    std::vector<std::string> memorise = Names(dumps[i], "MemoryController.memorise");
    std::vector<std::string> pictures = Names(dumps[i], "MemoryController.questPictures");
    ASSERT_EQ(pictures.size(), 3u);
    std::sort(memorise.begin(), memorise.end());
    std::vector<std::string> firstTwo = {pictures[0], pictures[1]};
    std::sort(firstTwo.begin(), firstTwo.end());
    EXPECT_EQ(memorise, firstTwo);
  }
  // Only if the two boards differ can the comparisons show which one was dumped. The next two are
  // made unsorted, so the frame must not change the order either.
  EXPECT_NE(Names(dumps[0], "MemoryController.memorise"), Names(dumps[1], "MemoryController.memorise"));
  EXPECT_EQ(Names(dumps[1], "MemoryController.memorise"), Names(dumps[2], "MemoryController.memorise"));
  EXPECT_EQ(Names(dumps[1], "MemoryController.quest"), Names(dumps[2], "MemoryController.quest"));
}

TEST(ScriptLines, RestartKeepsThePreferencesAndStartsAFreshApp) {
  zt::RunResult r = zt::RunScript("type Mia\npress StartButton\nframes 1\nrestart\ndump\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  nlohmann::json d = r.LastDump();
  // The name typed before the restart comes back through the stored preference, while
  // GameManager.name is null again and the quest board is empty.
  EXPECT_EQ(Key(d, "GameManager.inputField.text"), "Mia");
  EXPECT_EQ(Key(d, "pref.user_name"), "Mia");
  EXPECT_EQ(ft::ScreensOf(d), ft::kMainScreen);
  EXPECT_EQ(Key(d, "GameManager.name"), nullptr) << "the old process state came back";
  EXPECT_EQ(Names(d, "MemoryController.quest"), std::vector<std::string>{});
}

TEST(ScriptLines, ReloadSceneKeepsOneSoundManagerAndAWorkingGame) {
  // The script is split by its dumps: dump 0 after the reload, dump 1 in the quest view, dump 2
  // after a right pick, dump 3 after a wrong one. TaggedAfterDump with index n then reads what was
  // printed after dump n.
  zt::RunResult r = zt::RunScript(
      "reload-scene\nframes 1\ndump\n"
      "press StartButton\npress NextButton\nwait 0.5\ndump\n"
      "select newest\nwait 1\ndump\n"
      "select wrong\nwait 1\ndump\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 4u);
  EXPECT_EQ(ft::ScreensOf(dumps[0]), ft::kMainScreen);
  EXPECT_EQ(Key(dumps[0], "SoundManager.soundIsOn"), 1);

  // Into the quest view: one music channel starts one track.
  auto toQuest = ft::TaggedAfterDump(r, 'P', 0);
  // A second SoundManager left over from the reload would start a track of its own and raise this
  // count to 2.
  EXPECT_EQ(std::count_if(toQuest.begin(), toQuest.end(), [](auto& l) { return l.starts_with("music play "); }), 1)
      << testing::PrintToString(toQuest);
  EXPECT_EQ(ft::ScreensOf(dumps[1]), ft::kGameScreen);
  EXPECT_EQ(Key(dumps[1], "MemoryController.questsGridObject.active"), true);
  EXPECT_EQ(Key(dumps[1], "SoundManager.soundAudioSource.playing"), true);

  EXPECT_EQ(ft::TaggedAfterDump(r, 'D', 1).front(), "정답");
  // A quest shows levelcards pictures and one new one: 3 and 1 make the 4 expected next.
  EXPECT_EQ(Key(dumps[2], "MemoryController.levelcards"), 3);
  EXPECT_EQ(Names(dumps[2], "MemoryController.quest").size(), 4u);
  EXPECT_EQ(ft::ScreensOf(dumps[3]), ft::kResultScreen);
  EXPECT_EQ(Key(dumps[3], "GameManager.Score.text"), "Score : 1");
}

// The reloaded scene binds its toggles to its own SoundManager, the duplicate that removes itself:
// they must still reach the one that stays, and show its state.
TEST(ScriptLines, ReloadSceneKeepsTheSoundTogglesWorking) {
  zt::RunResult r = zt::RunScript("reload-scene\nframes 1\ndump\npress MusicButton\ndump\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(Key(dumps[0], "SoundManager.musicOnImage.active"), true) << "the toggle shows nothing of the state";
  EXPECT_EQ(Key(dumps[0], "SoundManager.musicOffImage.active"), false);
  auto toggled = ft::TaggedAfterDump(r, 'D', 0);
  // Counted rather than searched for: a toggle that reached both managers would print the word
  // twice, and one that reached neither would not print it.
  EXPECT_EQ(std::count(toggled.begin(), toggled.end(), "ChangeSoundOptions"), 1) << testing::PrintToString(toggled);
  EXPECT_EQ(Key(dumps[1], "SoundManager.soundIsOn"), 0);
  // The null default makes an absent preference fail here, so the new state must have been written
  // to the preferences and not only to the field.
  EXPECT_EQ(dumps[1].value("pref.sound", nlohmann::json()), 0);
  EXPECT_EQ(Key(dumps[1], "SoundManager.musicOffImage.active"), true);
}

}  // namespace
