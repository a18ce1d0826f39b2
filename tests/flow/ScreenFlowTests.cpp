// The screen table: every transition, the Back key on each screen, popups and the result screen.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/ui/Layout.h"
#include "tests/flow/FlowSupport.h"
#include "tests/support/GameFixture.h"

namespace {

using ft::Key;
using ft::Screens;

// Drives the game through its screens and compares which of them show with the expected set. Most
// tests hand a script to a fresh launch and read the dumps and the tagged log lines: D for debug,
// E for errors, P for platform requests such as quitting or opening a page. Scripts that reach the
// result screen build on the shared losing run, which begins at the main screen, so it can be
// repeated once a script has returned there. The last test uses a game fixture instead, because it
// measures button positions in the live scene.
struct Transition {
  const char* what;
  std::string script;  // from a fresh launch
  Screens screens;
};

TEST(ScreenFlow, EveryTransitionOfTheScreenTable) {
  const std::string toResult = ft::kLoseRun;
  // The row about the wrong touch runs 58 frames, and the loop below adds one more: 59 frames
  // after the touch the game screen must still show.
  const std::vector<Transition> cases = {
      {"launch", "", ft::kMainScreen},
      {"main to guide", "press GuideButton\n", ft::kGuideScreen},
      {"guide back to main", "press GuideButton\npress GuideClose\n", ft::kMainScreen},
      {"main to game", "press StartButton\n", ft::kGameScreen},
      {"game to quest view", "press StartButton\npress NextButton\nwait 0.5\n", ft::kGameScreen},
      {"game to result by a wrong touch", toResult, ft::kResultScreen},
      {"a wrong touch waits its second", "press StartButton\npress NextButton\nwait 0.5\nselect wrong\nframes 58\n",
       ft::kGameScreen},
      {"result to main by the home button", toResult + "press HomeButton\n", ft::kMainScreen},
      {"result to main by the Back key", toResult + "key escape\nframes 1\n", ft::kMainScreen},
      {"result to a new run by restart", toResult + "press RestartButton\n", ft::kGameScreen},
      {"Back on the guide does nothing", "press GuideButton\nkey escape\nframes 1\n", ft::kGuideScreen},
      {"Back on the game does nothing", "press StartButton\nkey escape\nframes 1\n", ft::kGameScreen},
      {"Back in the quest view does nothing", "press StartButton\npress NextButton\nwait 0.5\nkey escape\nframes 1\n",
       ft::kGameScreen},
  };
  for (const Transition& c : cases) {
    SCOPED_TRACE(c.what);
    zt::RunResult r = zt::RunScript(c.script + "frames 1\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    nlohmann::json d = r.LastDump();
    EXPECT_EQ(ft::ScreensOf(d), c.screens);
    // The screens alone would not tell it. Back on the result screen leads to the main screen,
    // where Back quits, so one key press must not count for both.
    EXPECT_FALSE(r.HasLine("P quit"));
  }
}

TEST(ScreenFlow, BackOnTheMainScreenQuitsAtOnceAlsoUnderTheQuitPopup) {
  // The last entry goes to the guide and back first, so that quitting does not depend on the main
  // screen being untouched since launch.
  for (std::string before : {"", "press QuitButton\n", "press GuideButton\npress GuideClose\n"}) {
    SCOPED_TRACE(before);
    zt::RunResult r = zt::RunScript(before + "key escape\nframes 1\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.Count("P quit"), 1u);
    // The dump stands after the quit in the script, so having no dump at all proves that the app
    // stopped there.
    EXPECT_TRUE(r.Dumps().empty()) << "lines ran after the app quit";
  }
}

TEST(ScreenFlow, TheQuitPopupsOkQuitsAndItsCancelClosesIt) {
  zt::RunResult ok = zt::RunScript("press QuitButton\npress CloseOK\nframes 1\n");
  EXPECT_EQ(ok.Count("P quit"), 1u);
  // The second press aims at a button that should be gone with its popup. It is logged as a missed
  // touch and the script goes on to the dump.
  zt::RunResult cancel = zt::RunScript("press QuitButton\npress CloseCancel\nframes 1\npress CloseOK\ndump\n");
  EXPECT_FALSE(cancel.HasLine("P quit"));
  EXPECT_TRUE(cancel.HasLine("P touch-missed CloseOK")) << "the popup stayed open";
  EXPECT_EQ(ft::ScreensOf(cancel.LastDump()), ft::kMainScreen);
}

TEST(ScreenFlow, BackToMainShowsTheInterstitialByItsChance) {
  const int runs = 6;
  // Each round ends on the main screen, where the next losing run has to start.
  const std::string viaKey = std::string(ft::kLoseRun) + "key escape\nframes 1\n";
  const std::string viaButton = std::string(ft::kLoseRun) + "press HomeButton\nframes 1\n";
  const std::string notReady = "E Interstitial ad is not ready yet.";
  const std::string showing = "D Showing interstitial ad.";
  struct Case {
    int percent;
    size_t lines;
  };
  // Six returns by key and six by button give 12 ad lines at 100 percent and none at 0, whatever
  // the seed.
  for (Case c : {Case{100, 2 * runs}, Case{0, 0}}) {
    SCOPED_TRACE(c.percent);
    for (unsigned long long seed : {1ull, 2ull, 3ull}) {
      zt::RunResult r = zt::RunScript(ft::Repeat(viaKey, runs) + ft::Repeat(viaButton, runs),
                                      ft::Seeded(seed, {"--set", "AdManager.percent=" + std::to_string(c.percent)}));
      ASSERT_EQ(r.exitCode, 0) << r.err;
      // Each try either shows the ad loaded before or, the ad being spent, asks for the next one.
      EXPECT_EQ(r.Count(notReady) + r.Count(showing), c.lines);
      // A missing ad is itself logged as an error, so the two counts must match exactly.
      EXPECT_EQ(r.Tagged('E').size(), r.Count(notReady)) << "another error line came up";
    }
  }
  // In between, the chance is drawn per return to the main screen.
  zt::RunResult half = zt::RunScript(ft::Repeat(viaButton, 40), ft::Seeded(5, {"--set", "AdManager.percent=50"}));
  EXPECT_GT(half.Count(notReady) + half.Count(showing), 5u);
  EXPECT_LT(half.Count(notReady) + half.Count(showing), 35u);
}

TEST(ScreenFlow, OpeningAShownPopupOrClosingAHiddenOneChangesNothing) {
  struct Case {
    const char* what;
    // Brings the popup into the state that the repeated call asks for; empty where a fresh launch
    // is already in it.
    std::string setup;
    std::string repeat;
  };
  const std::vector<Case> cases = {
      {"open PopupSave twice", "call GameManager.OpenPopup PopupSave\n", "call GameManager.OpenPopup PopupSave\n"},
      {"close hidden PopupSave", "", "call GameManager.ClosePopup PopupSave\n"},
      {"open PauseCanvas twice", "call GameManager.OpenPopup PauseCanvas\n",
       "call GameManager.OpenPopup PauseCanvas\n"},
      {"close hidden PauseCanvas", "", "call GameManager.ClosePopup PauseCanvas\n"},
      {"close the hidden result screen", "", "call GameManager.ClosePopup ResultUI\n"},
      {"open the shown main screen", "", "call GameManager.OpenPopup MainUI\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zt::RunResult r = zt::RunScript(c.setup + "dump\n" + c.repeat + "dump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto dumps = r.Dumps();
    ASSERT_EQ(dumps.size(), 2u);
    // The script steps no frames between the dumps, so a difference would come from the repeated
    // call.
    EXPECT_EQ(dumps[0], dumps[1]);
    // The call must be silent as well: no debug, error or platform line may follow the first dump.
    for (char tag : {'D', 'E', 'P'}) EXPECT_TRUE(ft::TaggedAfterDump(r, tag, 0).empty()) << tag;
  }
}

TEST(ScreenFlow, OpenAppPageOpensTheStorePage) {
  zt::RunResult r = zt::RunScript("call GameManager.OpenAppPage\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.Count("P open https://play.google.com/store/apps/details?id=com.zorvik.memory"), 1u);
}

TEST(ScreenFlow, RestartFromTheResultScreenStartsAFreshRun) {
  zt::RunResult r = zt::RunScript(std::string(ft::kLoseRun) + "dump\npress RestartButton\nframes 1\ndump\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(ft::ScreensOf(dumps[0]), ft::kResultScreen);
  nlohmann::json d = dumps[1];
  EXPECT_EQ(ft::ScreensOf(d), ft::kGameScreen);
  EXPECT_EQ(Key(d, "MemoryController.levelcards"), 2);
  EXPECT_EQ(Key(d, "MemoryController.correctCnt"), 0);
  EXPECT_EQ(Key(d, "MemoryController.NextButton.active"), true) << "the new run starts in the memorise view";
  EXPECT_EQ(Key(d, "MemoryController.cardsGridObject.active"), true);
  EXPECT_EQ(Key(d, "MemoryController.questsGridObject.active"), false);
  EXPECT_EQ(ft::Names(d, "MemoryController.quest").size(), 3u);
  // Only lines after the first dump count, which keeps the index lines of the lost run out of the
  // total.
  auto debug = ft::TaggedAfterDump(r, 'D', 0);
  EXPECT_EQ(std::count_if(debug.begin(), debug.end(), [](auto& l) { return l.starts_with("index : "); }), 2);
}

// The main screen's bottom row keeps its buttons centred with even gaps: bought, ad-free goes
// and the three left close up; restored, it comes back at the end. Restore says when the ads
// come back, as they are only set up at start.
TEST(MainScreen, TheBottomRowClosesUpWhenAdFreeGoesAndRestoreSaysWhenAdsReturn) {
  zt::GameFixture game;
  zk::Scene& scene = game.GetScene();
  // Returns the horizontal centres of the buttons that show, in the order of the names. The grid
  // layout has to be applied first, or the boxes would still hold the places from before a button
  // was hidden or shown.
  auto centres = [&] {
    zk::ApplyGridLayouts(scene.Root());
    std::vector<float> xs;
    for (const char* name : {"RewardButton", "MusicButton", "FxButton", "BtnAdfree"})
      if (zk::SceneObject* o = scene.FindObject(name); o->ActiveInHierarchy()) xs.push_back(zk::WorldBox(*o).center.x);
    return xs;
  };
  EXPECT_EQ(centres(), (std::vector<float>{180, 420, 660, 900}));
  ASSERT_TRUE(game.Press("BtnAdfree"));
  ASSERT_TRUE(game.Press("BtnPurchase"));
  // The step stays 240 and the middle stays 540: four buttons run from 180 to 900, three from 300
  // to 780.
  EXPECT_EQ(centres(), (std::vector<float>{300, 540, 780})) << "a gap where ad-free was";
  EXPECT_FALSE(scene.FindObject("PopupRestored")->ActiveSelf());
  ASSERT_TRUE(game.Press("GuideButton"));  // the way to the ad-free settings once bought
  ASSERT_TRUE(game.Press("BtnAdSettings"));
  ASSERT_TRUE(game.Press("BtnRestore"));
  EXPECT_TRUE(scene.FindObject("PopupRestored")->ActiveSelf()) << "no word of the ads coming back";
  EXPECT_FALSE(scene.FindObject("PopupAdfree")->ActiveSelf());
  ASSERT_TRUE(game.Press("RestoredOK"));
  EXPECT_FALSE(scene.FindObject("PopupRestored")->ActiveSelf());
  // Back to the main screen before measuring, since centres leaves out whatever is not active in
  // the hierarchy.
  ASSERT_TRUE(game.Press("GuideClose"));
  EXPECT_EQ(centres(), (std::vector<float>{180, 420, 660, 900}));
}

}  // namespace
