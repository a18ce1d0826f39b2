// Sound during a run: the two toggles and what they remember, volume, effects off, the music at
// start in both start orders, and the shared instance across a scene load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/prefs/PreferenceStore.h"
#include "tests/run/RunScripts.h"
#include "tests/support/GameFixture.h"
#include "tests/support/Harness.h"

namespace zt::run {
namespace {

// Launches the game with chosen sound preferences, presses buttons or calls sound methods, and
// compares the log lines and dumps with what should be heard and shown. StorePrefs prepares a
// temporary home before the launch, and LinesStartingWith picks the music or effect lines out of
// the log in order. Reusing one home for two launches shows that settings persist, while a fresh
// home per pass keeps the effects tests apart. The last test also works on a GameFixture directly,
// because object identity can't be read from a dump.
constexpr int kAbsent = -1;

// Writes the two sound preferences the way an earlier launch would have left them.
void StorePrefs(const TempHome& home, int sound, int fx) {
  // Any line the store reports through its callback becomes a test failure, so a problem with the
  // preferences file doesn't pass unnoticed.
  zk::PreferenceStore store(home.PrefsFile(), [](const std::string& line) { ADD_FAILURE() << line; });
  // An absent preference is left unwritten instead of being stored as -1, so the launch has to use
  // its own default.
  if (sound != kAbsent) store.SetInt("sound", sound);
  if (fx != kAbsent) store.SetInt("fx", fx);
  // A failed ASSERT returns only from this helper; the calling test is marked as failed but
  // carries on.
  ASSERT_TRUE(store.Save());
}

// Keeps the log order, so comparing the result with a list checks order and number as well as
// text. Searching with rfind from position 0 can match only at the start of a line.
std::vector<std::string> LinesStartingWith(const RunResult& r, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& l : r.Lines())
    if (l.rfind(prefix, 0) == 0) found.push_back(l);
  return found;
}

// One button press: the stored values before launch, where kAbsent means no stored value, then the
// expected values after the press.
struct ToggleCase {
  int soundPref, fxPref;
  const char* button;
  int soundAfter, fxAfter;
  const char* muteLine;  // nullptr: none
};

// Spells out kAbsent because a minus sign isn't allowed in a test name. The first row becomes
// SoundAbsentFxAbsent_MusicButton.
std::string ToggleName(const ToggleCase& c) {
  auto pref = [](int v) { return v == kAbsent ? std::string("Absent") : std::to_string(v); };
  return "Sound" + pref(c.soundPref) + "Fx" + pref(c.fxPref) + "_" + c.button;
}

void PrintTo(const ToggleCase& c, std::ostream* os) { *os << ToggleName(c); }

class SoundToggle : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(SoundToggle, FlipsStoresAndShows) {
  const ToggleCase& c = GetParam();
  TempHome home;
  StorePrefs(home, c.soundPref, c.fxPref);
  // The first dump shows what was loaded from the preferences, the second what the press changed.
  RunResult r = RunScript(std::string("dump SoundManager\npress ") + c.button + "\ndump\n", AtHome(home));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 2u);
  // A preference that was never stored counts as on, for music and effects alike.
  int soundBefore = c.soundPref == kAbsent ? 1 : c.soundPref;
  int fxBefore = c.fxPref == kAbsent ? 1 : c.fxPref;
  EXPECT_EQ(dumps[0]["SoundManager.soundIsOn"], soundBefore);
  EXPECT_EQ(dumps[0]["SoundManager.fxIsOn"], fxBefore);
  EXPECT_EQ(dumps[0]["SoundManager.musicOnImage.active"], soundBefore != 0);
  EXPECT_EQ(dumps[0]["SoundManager.fxOnImage.active"], fxBefore != 0);

  const nlohmann::json& d = dumps[1];
  EXPECT_EQ(d["SoundManager.soundIsOn"], c.soundAfter);
  EXPECT_EQ(d["SoundManager.fxIsOn"], c.fxAfter);
  EXPECT_EQ(d["pref.sound"], c.soundAfter);
  EXPECT_EQ(d["pref.fx"], c.fxAfter);
  EXPECT_EQ(d["SoundManager.musicOnImage.active"], c.soundAfter != 0);
  EXPECT_EQ(d["SoundManager.musicOffImage.active"], c.soundAfter == 0);
  EXPECT_EQ(d["SoundManager.fxOnImage.active"], c.fxAfter != 0);
  EXPECT_EQ(d["SoundManager.fxOffImage.active"], c.fxAfter == 0);
  // With no mute line in the row the list stays empty, so the effects button fails the test if it
  // touches the music's mute.
  std::vector<std::string> expectedMute;
  if (c.muteLine) expectedMute.push_back(c.muteLine);
  EXPECT_EQ(LinesStartingWith(r, "P music mute"), expectedMute);
  EXPECT_EQ(r.Count("D fx : " + std::to_string(c.fxAfter)), 1u);
  // The search covers the whole log, including the time after the press. Switching music on from a
  // silent start must therefore lift the mute without starting a track.
  if (soundBefore != 1) {
    EXPECT_EQ(LinesStartingWith(r, "P music play"), std::vector<std::string>{}) << "no music at start";
  }
  EXPECT_FALSE(r.HasLine("D no Singleton obj"));

  // What was stored is what the next launch starts with.
  RunResult again = RunScript("dump SoundManager\n", AtHome(home));
  // The second launch uses the same home and presses nothing, so these values can come only from
  // what the first one saved.
  EXPECT_EQ(again.LastDump()["SoundManager.soundIsOn"], c.soundAfter);
  EXPECT_EQ(again.LastDump()["SoundManager.fxIsOn"], c.fxAfter);
}

// The music button flips the effects as well; the effects button flips only them.
INSTANTIATE_TEST_SUITE_P(Toggles, SoundToggle,
                         ::testing::Values(ToggleCase{kAbsent, kAbsent, "MusicButton", 0, 0, "P music mute on"},
                                           ToggleCase{kAbsent, kAbsent, "FxButton", 1, 0, nullptr},
                                           ToggleCase{0, 0, "MusicButton", 1, 1, "P music mute off"},
                                           ToggleCase{0, 0, "FxButton", 0, 1, nullptr},
                                           ToggleCase{0, 1, "MusicButton", 1, 0, "P music mute off"},
                                           ToggleCase{0, 1, "FxButton", 0, 0, nullptr},
                                           ToggleCase{1, 0, "MusicButton", 0, 1, "P music mute on"},
                                           ToggleCase{1, 0, "FxButton", 1, 1, nullptr},
                                           ToggleCase{1, 1, "MusicButton", 0, 0, "P music mute on"},
                                           ToggleCase{1, 1, "FxButton", 1, 0, nullptr}),
                         [](const ::testing::TestParamInfo<ToggleCase>& p) { return ToggleName(p.param); });

TEST(Sound, DivideVolumeScalesTheMusicChannel) {
  RunResult r = RunScript(
      "call SoundManager.PlayGameBGM\n"
      "dump SoundManager.soundAudioSource.volume\n"
      "call SoundManager.DivideVolume 2\ndump SoundManager.soundAudioSource.volume\n"
      "call SoundManager.DivideVolume 1\ndump SoundManager.soundAudioSource.volume\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 3u);
  // These are exact comparisons with doubles. A float 0.6 widened to double would not be equal, so
  // the dump has to give the short decimal value.
  EXPECT_EQ(dumps[0]["SoundManager.soundAudioSource.volume"], 0.6);
  EXPECT_EQ(dumps[1]["SoundManager.soundAudioSource.volume"], 0.3);
  EXPECT_EQ(dumps[2]["SoundManager.soundAudioSource.volume"], 0.6);
}

// The script is an owned string because some rows join it from temporaries, and a plain pointer
// into those would dangle.
struct EffectCase {
  const char* name;
  std::string script;
  std::vector<std::string> linesWhenOn;  // the effect lines with effects on
};

void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.name; }

class EffectsSwitch : public ::testing::TestWithParam<EffectCase> {};

TEST_P(EffectsSwitch, OffMeansSilent) {
  const EffectCase& c = GetParam();
  // Music is on in both passes, so the effects preference is the only difference between them.
  for (int fx : {1, 0}) {
    SCOPED_TRACE(fx ? "effects on" : "effects off");
    TempHome home;
    StorePrefs(home, 1, fx);
    RunResult r = RunScript(c.script, AtHome(home));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The prefix also matches "P sfx-stop", so with effects off even the stop request must leave
    // no line.
    EXPECT_EQ(LinesStartingWith(r, "P sfx"), fx ? c.linesWhenOn : std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Effects, EffectsSwitch,
    ::testing::Values(EffectCase{"PlayClick", "call SoundManager.PlayClick\n", {"P sfx fx clickAC"}},
                      EffectCase{"PlayStop", "call SoundManager.PlayStop\n", {"P sfx-stop fx"}},
                      EffectCase{"CorrectTouch", StartRun() + "select newest\nwait 1\n", {"P sfx fx soundCorrect"}},
                      EffectCase{"WrongTouchAndResult",
                                 StartRun() + "select wrong\nwait 1\n",
                                 {"P sfx fx soundWrong", "P sfx fx soundResultH"}}),
    [](const ::testing::TestParamInfo<EffectCase>& p) { return p.param.name; });

// GameManager stops the music in its Start; whether anything is playing yet depends on the order.
TEST(Sound, MusicOnTheMainScreenDependsOnTheStartOrder) {
  // In the default order the music is still playing at the dump, and the single music line shows
  // that the stop left no trace in the log.
  RunResult byDefault = RunScript("dump SoundManager.soundAudioSource\n");
  ASSERT_EQ(byDefault.exitCode, 0) << byDefault.err;
  auto music = LinesStartingWith(byDefault, "P music");
  ASSERT_EQ(music.size(), 1u);
  EXPECT_EQ(music[0].rfind("P music play GameBGM[", 0), 0u) << music[0];
  // The ending " 0.6 loop" is nine characters long, hence the 9. The text between the bracket and
  // this ending is left unchecked.
  EXPECT_EQ(music[0].substr(music[0].size() - 9), " 0.6 loop") << music[0];
  EXPECT_EQ(byDefault.LastDump()["SoundManager.soundAudioSource.playing"], true);
  EXPECT_FALSE(byDefault.HasLine("D no Singleton obj"));

  // With SoundManager started first, the track is already playing when GameManager stops it, so a
  // play line and a stop line appear in that order.
  RunResult soundFirst =
      RunScript("dump SoundManager.soundAudioSource\n", WithArgs({"--start-order", "SoundManager,GameManager"}));
  ASSERT_EQ(soundFirst.exitCode, 0) << soundFirst.err;
  music = LinesStartingWith(soundFirst, "P music");
  ASSERT_EQ(music.size(), 2u);
  EXPECT_EQ(music[0].rfind("P music play GameBGM[", 0), 0u) << music[0];
  EXPECT_EQ(music[1], "P music stop");
  EXPECT_EQ(soundFirst.LastDump()["SoundManager.soundAudioSource.playing"], false);
  EXPECT_FALSE(soundFirst.HasLine("D no Singleton obj"));
}

// Effects are switched off before the reload so that the kept state differs from the default. The
// first dump is the reference for the second, and the third follows a press in the new scene.
TEST(Sound, ReloadKeepsTheOneSharedInstance) {
  RunResult r = RunScript(
      "press FxButton\ndump SoundManager\nreload-scene\nframes 1\ndump SoundManager\n"
      "press MusicButton\ndump SoundManager\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 3u);
  for (const char* key :
       {"SoundManager.soundIsOn", "SoundManager.fxIsOn", "SoundManager.volume", "SoundManager.soundAudioSource.clip",
        "SoundManager.soundAudioSource.volume", "SoundManager.soundAudioSource.mute"})
    EXPECT_EQ(dumps[1][key], dumps[0][key]) << key;
  // Pressing the music button later flips both values, from 1 and 0 here to 0 and 1 in the third
  // dump.
  EXPECT_EQ(dumps[1]["SoundManager.fxIsOn"], 0);
  // The new scene's toggle images show the kept state.
  EXPECT_EQ(dumps[1]["SoundManager.fxOnImage.active"], false);
  EXPECT_EQ(dumps[1]["SoundManager.fxOffImage.active"], true);
  EXPECT_EQ(dumps[1]["SoundManager.musicOnImage.active"], true);
  EXPECT_EQ(LinesStartingWith(r, "P music play").size(), 1u) << "the duplicate never starts a track";
  // The new scene's toggles reach the kept instance.
  EXPECT_EQ(dumps[2]["SoundManager.soundIsOn"], 0);
  EXPECT_EQ(dumps[2]["SoundManager.fxIsOn"], 1);
  EXPECT_EQ(dumps[2]["SoundManager.musicOffImage.active"], true);
  EXPECT_EQ(dumps[2]["SoundManager.fxOnImage.active"], true);
  EXPECT_FALSE(r.HasLine("D no Singleton obj"));

  // A second check inside the test process compares the object itself before and after a reload,
  // which equal values in two dumps can't prove.
  GameFixture game;
  SoundManager* kept = &game.Sound();
  game.ReloadScene();
  game.Frames(1);
  int instances = 0;
  // The cast gives null for other component types, so each SoundManager in the scene adds one.
  for (zk::Component* c : game.GetScene().Components()) instances += dynamic_cast<SoundManager*>(c) != nullptr;
  EXPECT_EQ(instances, 1);
  // Only the addresses are compared, which shows that the survivor is the first instance and not
  // its replacement.
  EXPECT_EQ(&game.Sound(), kept);
}

}  // namespace
}  // namespace zt::run
