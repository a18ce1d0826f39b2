// Advertising through the driver: start-up by the stored flag, banners, the ad-free flag, the
// interstitial and the rewarded ad, with the simulated ad network scripted by `ads` lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/prefs/PreferenceStore.h"
#include "tests/flow/FlowSupport.h"

namespace {

using ft::Key;
using ft::Segment;

// Each test plays a script through the driver, where calls, presses and `ads` lines steer the game
// and the simulated network, then checks the exit code, the log lines and the JSON dumps. Dumps
// also cut the log into pieces: Segment(r, 0) holds the lines before the first dump, Segment(r, 1)
// those between the first and the second, and the segment after the last dump reaches to the end
// of the run, quit step included. Many scripts therefore contain a bare dump just to separate
// start-up from the step under test. Segments are mostly compared as whole lists, so an extra line
// or a changed order fails the test.
const std::string kBannerUnit = "ca-app-pub-3940256099942544/6300978111";
const std::string kInterstitialUnit = "ca-app-pub-3940256099942544/1033173712";
const std::string kRewardedUnit = "ca-app-pub-3940256099942544/5224354917";
// The complete log line, so a match also fixes the unit id and the rating that applies when no
// --set changes ContentRating.
const std::string kLoadInterstitial = "P ads load interstitial " + kInterstitialUnit + " max_ad_content_rating=MA";
const std::string kLoadRewarded = "P ads load rewarded " + kRewardedUnit + " max_ad_content_rating=MA";

// The scene's switches all off, so that a test asks for exactly what it looks at.
std::vector<std::string> Quiet(std::vector<std::string> more = {}) {
  // The top banner needs no switch here: it stays off unless a test passes useAdmobTopBanner=true.
  std::vector<std::string> args = {"--set", "AdManager.useAdmobBottomBanner=false",
                                   "--set", "AdManager.useAdmobInterstitial=false",
                                   "--set", "AdManager.useAdmobRewarded=false"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Adds each comparison as 0 or 1. Only the start of a line has to match, so "P ads load
// banner-top" counts loads of that kind whatever unit id follows.
size_t CountPrefix(const zt::RunResult& r, const std::string& prefix) {
  size_t n = 0;
  for (const std::string& line : r.Lines()) n += line.starts_with(prefix);
  return n;
}

// Writes the flag into the preferences file of this home. It has to run before the script does,
// because the game reads the flag at start-up.
void StoreAdMode(const zt::TempHome& home, int mode) {
  zk::PreferenceStore store(home.PrefsFile(), [](const std::string& line) { ADD_FAILURE() << line; });
  store.SetInt("ad_mode", mode);
  ASSERT_TRUE(store.Save());
}

// Mode 2 is the case that tells the two effects apart: the ads stay off as with 1, but the button
// shows as with 0.
TEST(AdStart, TheStoredFlagDecidesWhatStartUpDoes) {
  struct Case {
    int mode;
    bool adsRun;       // the SDK is initialized and the switched-on formats are requested
    bool buttonShown;  // BtnAdfree after start-up
  };
  for (Case c : {Case{0, true, true}, Case{1, false, false}, Case{2, false, true}}) {
    SCOPED_TRACE(c.mode);
    zt::TempHome home;
    StoreAdMode(home, c.mode);
    // The first dump falls inside the splash's one second and the second falls after it. The 1.1 s
    // after DestroyAds outlasts the one-second delay before the banners go.
    zt::RunResult r = zt::RunScript(
        "frames 1\ndump AdManager\nwait 1\ndump AdManager\ncall AdManager.DestroyAds\nwait 1.1\ndump\n", ft::At(home));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto dumps = r.Dumps();
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_EQ(Key(dumps[0], "AdManager.admode"), c.mode);
    EXPECT_EQ(Key(dumps[0], "AdManager.BtnAdfree.active"), c.buttonShown);
    // The splash shows for one second whatever the flag.
    EXPECT_EQ(Key(dumps[0], "AdManager.Splash.active"), true);
    EXPECT_EQ(Key(dumps[1], "AdManager.Splash.active"), false);
    std::vector<std::string> debug = ft::WithoutLanguageLines(r.Tagged('D'));
    ASSERT_FALSE(debug.empty());
    EXPECT_EQ(debug.front(), "Call the setAD()");
    if (c.adsRun) {
      EXPECT_EQ(r.Count("P ads init"), 1u);
      EXPECT_EQ(r.Count("P ads load banner-bottom " + kBannerUnit + " max_ad_content_rating=MA"), 1u);
      EXPECT_EQ(r.Count(kLoadInterstitial), 1u);
      EXPECT_EQ(r.Count(kLoadRewarded), 1u);
      // DestroyAds takes the banners down a second later, and leaves the full-screen ads alone.
      EXPECT_EQ(Segment(r, 2), std::vector<std::string>{"P ads destroy banner-bottom"});
      EXPECT_EQ(Key(dumps[2], "AdManager.bannerViewBottom"), "destroyed");
      EXPECT_EQ(Key(dumps[2], "AdManager.interstitial"), "live");
      // The quit step: the interstitial goes too, the rewarded ad stays.
      EXPECT_EQ(Segment(r, 3), std::vector<std::string>{"P ads destroy interstitial"});
    } else {
      // The prefix covers the whole run, so this one count rules out initialization, loads and
      // destroys together.
      EXPECT_EQ(CountPrefix(r, "P ads "), 0u) << "no SDK call at all, also not from DestroyAds or the quit step";
      EXPECT_EQ(Key(dumps[2], "AdManager.bannerViewBottom"), "none");
    }
  }
}

// Start-up looks at the network once. `set network lan` comes after that, too late for the banner,
// while an interstitial is requested by the call itself and so still loads.
TEST(AdStart, OfflineLogsOnceAndNoBannerComesUntilTheNextStart) {
  zt::TempHome home;
  zt::RunResult r = zt::RunScript(
      "frames 1\nset network lan\nwait 1\ndump AdManager\n"
      "call AdManager.ShowAdMobInterstitial\nwait 0.1\ncall AdManager.ShowAdMobInterstitial\ndump "
      "AdManager.interstitial\n"
      "restart\nwait 0.1\ndump AdManager.bannerViewBottom\n",
      ft::At(home, {"--network", "none"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> start = Segment(r, 0);
  std::vector<std::string> debug;
  for (auto& l : start)
    if (l.starts_with("D ")) debug.push_back(l.substr(2));
  // The ads' line, then the network check's own.
  EXPECT_EQ(ft::WithoutLanguageLines(debug),
            (std::vector<std::string>{"Call the setAD()", "Error. Check internet connection!",
                                      "Error. Check internet connection!"}));
  EXPECT_EQ(CountPrefix(r, "P ads init"), 1u) << "only the restart initializes the SDK";
  auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 3u);
  EXPECT_EQ(Key(dumps[0], "AdManager.bannerViewBottom"), "none") << "the network came back, the banner did not";
  // A trigger still loads an interstitial, without any initialization, and a later one shows it.
  std::vector<std::string> trigger = Segment(r, 1);
  // The first call is refused and starts a load, and the second shows the ad that arrived. The
  // lines logged in between are not fixed here, so only the first two and the last are compared.
  ASSERT_GE(trigger.size(), 3u);
  EXPECT_EQ(trigger[0], "E Interstitial ad is not ready yet.");
  EXPECT_EQ(trigger[1], kLoadInterstitial);
  EXPECT_EQ(trigger.back(), "P ads show interstitial");
  // The restart keeps the network the script switched on rather than returning to --network none,
  // so this start-up gets its banner.
  EXPECT_EQ(Key(dumps[2], "AdManager.bannerViewBottom"), "live");
}

// The loads start-up asks for go out before the first script line runs: only what the network is
// told ahead of every other line reaches them.
TEST(AdStart, WhatTheNetworkIsToldBeforeAnyOtherLineHoldsForTheStartUpLoads) {
  // `ads fail` is used up by a single load, here the banner's because start-up asks for it first,
  // and the later loads succeed. `ads fill off` stays in force and fails all three.
  struct Case {
    std::string opening;
    std::vector<std::string> errors;
    std::string banner, interstitial;  // after 0.1 s
  };
  // A banner reads live even after a failed load, because its view exists before any ad arrives. A
  // failed interstitial leaves nothing stored and reads none.
  const std::string noFill = "Banner view failed to load an ad with error : No fill";
  const std::vector<Case> cases = {
      {"", {}, "live", "live"},
      {"ads fill off\n",
       {noFill, "interstitial ad failed to load an ad with error : No fill",
        "Rewarded ad failed to load an ad with error : No fill"},
       "live",
       "none"},
      {"ads fail \"Down\"\n", {"Banner view failed to load an ad with error : Down"}, "live", "live"},
      {"ads latency 500\n", {}, "loading", "loading"},
      {"# a comment first\nads latency 500\nads fill off\n", {}, "loading", "loading"},
      {"frames 1\nads fill off\n", {}, "live", "live"},  // too late: the loads were asked for
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opening);
    // The 0.1 s wait is enough for a load at the default latency, but not for one of 500 ms. That
    // is why the case with both latency and fill off expects no error yet.
    zt::RunResult r = zt::RunScript(c.opening + "wait 0.1\ndump AdManager\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Tagged gives the lines without their tag, so the expected errors are written without the
    // leading "E ".
    EXPECT_EQ(r.Tagged('E'), c.errors);
    EXPECT_EQ(Key(r.LastDump(), "AdManager.bannerViewBottom"), c.banner);
    EXPECT_EQ(Key(r.LastDump(), "AdManager.interstitial"), c.interstitial);
  }
}

TEST(AdStart, WithEverySwitchOffTheSdkStartsAndNothingIsAskedFor) {
  zt::RunResult r = zt::RunScript("wait 0.2\ndump AdManager\n", ft::Seeded(1, Quiet()));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> ads;
  for (auto& l : r.Lines())
    if (l.starts_with("P ads ")) ads.push_back(l);
  // The full list is compared, so the quit step must stay silent too: with no interstitial in the
  // slot there is nothing to destroy.
  EXPECT_EQ(ads, std::vector<std::string>{"P ads init"});
  nlohmann::json d = r.LastDump();
  for (const char* slot : {"bannerViewTop", "bannerViewBottom", "bannerViewRectBottom", "interstitial", "rewardedAd"})
    EXPECT_EQ(Key(d, std::string("AdManager.") + slot), "none") << slot;
}

// The overrides reach the loads in two ways: both banners share admobBannerUnitId, and
// admobVideoUnitId is the interstitial's. The rewarded unit is not overridden and keeps its usual
// id, but takes the PG rating like the others.
TEST(AdStart, EveryLoadCarriesTheSceneContentRatingAndTheUnitIdsAreSettings) {
  zt::RunResult r =
      zt::RunScript("wait 0.1\ncall AdManager.ShowAdMobInterstitial\ncall AdManager.ShowAdMobInterstitial\n",
                    ft::Seeded(1, {"--set", "AdManager.ContentRating=PG", "--set", "AdManager.useAdmobTopBanner=true",
                                   "--set", "AdManager.admobBannerUnitId=ca-app-pub-1111111111111111/2222222222",
                                   "--set", "AdManager.admobVideoUnitId=ca-app-pub-1111111111111111/3333333333"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> loads;
  for (const std::string& l : r.Lines())
    if (l.starts_with("P ads load ")) loads.push_back(l);
  // Four loads come from start-up, in this order. The fifth comes from the second
  // ShowAdMobInterstitial: the first call used up the ready ad, so the second asks for another.
  EXPECT_EQ(loads, (std::vector<std::string>{
                       "P ads load banner-top ca-app-pub-1111111111111111/2222222222 max_ad_content_rating=PG",
                       "P ads load banner-bottom ca-app-pub-1111111111111111/2222222222 max_ad_content_rating=PG",
                       "P ads load interstitial ca-app-pub-1111111111111111/3333333333 max_ad_content_rating=PG",
                       "P ads load rewarded " + kRewardedUnit + " max_ad_content_rating=PG",
                       "P ads load interstitial ca-app-pub-1111111111111111/3333333333 max_ad_content_rating=PG",
                   }));
}

// One banner position under its different names: kind is the word in the network's log lines and
// in `ads` lines, field is the AdManager key in dumps, and the rest are the methods a script
// calls.
struct Slot {
  const char* kind;
  const char* field;
  const char* request;
  const char* show;
  const char* hide;
};
const Slot kSlots[] = {
    {"banner-top", "bannerViewTop", "RequestBannerTop", "ShowBannerTop", "HideBannerTop"},
    {"banner-bottom", "bannerViewBottom", "RequestBannerBottom", "ShowBannerBottom", "HideBannerBottom"},
    {"banner-rect", "bannerViewRectBottom", "RequestBannerRectBottom", "ShowBannerRect", "HideBannerRect"},
};

TEST(Banners, ARequestTwiceLeavesOneViewThatShowsAndHides) {
  for (const Slot& s : kSlots) {
    SCOPED_TRACE(s.kind);
    const std::string key = std::string("AdManager.") + s.field;
    const std::string call = std::string("call AdManager.");
    // The first dump closes off start-up, so its "P ads init" stays out of the segments. Segment 1
    // then holds both requests and the 0.1 s in which the ad arrives, segment 2 the hide and
    // segment 3 the show.
    zt::RunResult r =
        zt::RunScript("frames 1\ndump\n" + call + s.request + "\n" + call + s.request + "\nwait 0.1\ndump " + key +
                          "\n" + call + s.hide + "\ndump " + key + "\n" + call + s.show + "\ndump " + key + "\n",
                      ft::Seeded(1, Quiet()));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string load = std::string("P ads load ") + s.kind + " " + kBannerUnit + " max_ad_content_rating=MA";
    std::vector<std::string> requests = Segment(r, 1);
    // Load, destroy, load, then one report of a loaded ad. A fifth line would mean that the
    // destroyed view had reported as well.
    ASSERT_EQ(requests.size(), 4u) << testing::PrintToString(requests);
    EXPECT_EQ(requests[0], load);
    EXPECT_EQ(requests[1], std::string("P ads destroy ") + s.kind) << "the first view goes before the second comes";
    EXPECT_EQ(requests[2], load);
    // The first view was destroyed before its ad came: only the second one reports.
    EXPECT_TRUE(requests[3].starts_with("D Banner view loaded an ad with response : ResponseId: ")) << requests[3];
    auto dumps = r.Dumps();
    ASSERT_EQ(dumps.size(), 4u);
    EXPECT_EQ(Key(dumps[1], key), "live");
    EXPECT_EQ(Key(dumps[1], key + ".visible"), true) << "a loaded banner shows itself";
    EXPECT_EQ(Segment(r, 2), std::vector<std::string>{std::string("P ads hide ") + s.kind});
    EXPECT_EQ(Key(dumps[2], key + ".visible"), false);
    EXPECT_EQ(Segment(r, 3), std::vector<std::string>{std::string("P ads show ") + s.kind});
    EXPECT_EQ(Key(dumps[3], key + ".visible"), true);
  }
}

TEST(Banners, ShowAndHideBeforeAnyRequestDoNothing) {
  std::string script = "frames 1\ndump\n";
  for (const Slot& s : kSlots) script += std::string("call AdManager.") + s.show + "\ncall AdManager." + s.hide + "\n";
  // The dump name works as a prefix: AdManager.banner takes in the top, bottom and rect views,
  // which are all read from this one dump.
  zt::RunResult r = zt::RunScript(script + "frames 1\ndump AdManager.banner\n", ft::Seeded(1, Quiet()));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Segment(r, 1), std::vector<std::string>{});
  for (const Slot& s : kSlots) EXPECT_EQ(Key(r.LastDump(), std::string("AdManager.") + s.field), "none");
}

TEST(Banners, AFailedLoadWritesOneErrorLineAndTheSlotKeepsItsView) {
  struct Case {
    const char* setup;
    const char* error;
  };
  // `ads fail ""` is still a failure, only with an empty message, so its error line ends right
  // after the colon and space.
  for (Case c : {Case{"ads fail \"Network error\"", "Network error"}, Case{"ads fill off", "No fill"},
                 Case{"ads fail \"\"", ""}}) {
    SCOPED_TRACE(c.setup);
    // The setup line reaches the network before start-up, but Quiet leaves no start-up load to use
    // it up, so it is RequestBannerTop that fails.
    zt::RunResult r = zt::RunScript(std::string(c.setup) +
                                        "\nframes 1\ndump\ncall AdManager.RequestBannerTop\nwait 0.2\n"
                                        "call AdManager.ShowBannerTop\ndump AdManager.bannerViewTop\n",
                                    ft::Seeded(1, Quiet()));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.Tagged('E'),
              std::vector<std::string>{std::string("Banner view failed to load an ad with error : ") + c.error});
    EXPECT_EQ(CountPrefix(r, "P ads load banner-top"), 1u) << "no retry";
    nlohmann::json d = r.LastDump();
    EXPECT_EQ(Key(d, "AdManager.bannerViewTop"), "live");
    // ShowBannerTop was called just before this dump, so even an explicit show does not make a
    // view without an ad visible.
    EXPECT_EQ(Key(d, "AdManager.bannerViewTop.visible"), false) << "a view with no ad shows nothing";
  }
}

TEST(AdEvents, EachEventWritesItsLine) {
  struct Case {
    const char* kind;
    const char* event;
    std::string line;
  };
  // Closing a full-screen ad and failing to open one are left to the FullScreen test, since each
  // writes two lines and starts a new load. The amounts include a negative one and the largest
  // 64-bit signed value, which must be printed whole, without rounding or scaling.
  const Case cases[] = {
      {"banner-bottom", "paid 1500 USD", "D Banner view paid 1500 USD."},
      {"banner-bottom", "impression", "D Banner view recorded an impression."},
      {"banner-bottom", "clicked", "D Banner view was clicked."},
      {"banner-bottom", "opened", "D Banner view full screen content opened."},
      {"banner-bottom", "closed", "D Banner view full screen content closed."},
      {"banner-bottom", "failed \"Timeout\"", "E Banner view failed to load an ad with error : Timeout"},
      {"interstitial", "paid 1500 USD", "D Interstitial ad paid 1500 USD."},
      {"interstitial", "paid -3 KRW", "D Interstitial ad paid -3 KRW."},
      {"interstitial", "impression", "D Interstitial ad recorded an impression."},
      {"interstitial", "clicked", "D Interstitial ad was clicked."},
      {"interstitial", "opened", "D Interstitial ad full screen content opened."},
      {"rewarded", "paid 9223372036854775807 EUR", "D Rewarded ad paid 9223372036854775807 EUR."},
      {"rewarded", "impression", "D Rewarded ad recorded an impression."},
      {"rewarded", "clicked", "D Rewarded ad was clicked."},
      {"rewarded", "opened", "D Rewarded ad full screen content opened."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.event);
    // The 0.1 s lets the start-up ads load, and an event can then be raised on an interstitial or
    // rewarded ad that was never shown. Segment 1 ends before another frame has run and segment 2
    // after one, which separates raising the event from handling it.
    zt::RunResult r =
        zt::RunScript(std::string("wait 0.1\ndump\nads event ") + c.kind + " " + c.event + "\ndump\nframes 1\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Segment(r, 1), std::vector<std::string>{})
        << "the handler runs in the next frame, not on the network's thread";
    EXPECT_EQ(Segment(r, 2), std::vector<std::string>{c.line});
  }
}

TEST(AdEvents, AnEventThatIsNotOfTheKindIsAScriptError) {
  // The first three are events their kind does not take: "failed", for example, is accepted for a
  // banner but not for a rewarded ad. The others have an unknown kind, a bad or missing value, or
  // an unknown word. "paid 5" lacks its currency.
  for (const char* line :
       {"ads event interstitial loaded", "ads event banner-top failed-to-open \"x\"", "ads event rewarded failed \"x\"",
        "ads event banner-middle clicked", "ads event interstitial paid lots USD", "ads event interstitial paid 5",
        "ads latency -1", "ads fill maybe", "ads reward coins many", "ads sing"}) {
    SCOPED_TRACE(line);
    zt::RunResult r = zt::RunScript(std::string(line) + "\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.starts_with("error: line 1: ")) << r.err;
  }
}

TEST(AdFree, BuyingWhileABannerShowsRemovesTheAdsForGoodAlsoAfterARestart) {
  zt::TempHome home;
  // The purchase falls in segment 1, and the show attempts while ad-free in segment 2. Everything
  // from the restart on is in segment 3, which also takes in the quit steps of both launches.
  zt::RunResult r = zt::RunScript(
      "wait 0.1\ndump AdManager\n"
      "press BtnAdfree\npress BtnPurchase\ndump\n"
      "call AdManager.ShowBannerBottom\ncall AdManager.ShowAdMobInterstitial\ncall AdManager.ShowAdMobInterstitial\n"
      "wait 0.2\ndump AdManager\n"
      "restart\nwait 1.2\ncall AdManager.ShowBannerBottom\ncall AdManager.ShowAdMobInterstitial\nwait 0.2\n",
      ft::At(home));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 3u);
  EXPECT_EQ(Key(dumps[0], "AdManager.bannerViewBottom.visible"), true);
  EXPECT_EQ(Segment(r, 1), (std::vector<std::string>{"P ads destroy banner-bottom", "P ads destroy interstitial"}));
  EXPECT_EQ(Key(dumps[1], "pref.ad_mode"), 1) << "stored and saved at once";
  EXPECT_EQ(Key(dumps[1], "AdManager.admode"), 1);
  EXPECT_EQ(Key(dumps[1], "AdManager.BtnAdfree.active"), false);
  EXPECT_EQ(Key(dumps[1], "AdManager.bannerViewBottom.visible"), false);
  EXPECT_EQ(Key(dumps[1], "AdManager.rewardedAd"), "live") << "the rewarded ad is not covered by the flag";
  EXPECT_EQ(Segment(r, 2), std::vector<std::string>{}) << "no show, no load, no line";
  // Still destroyed rather than live or loading: the three calls after the purchase neither
  // revived the banner nor put a new one in its place.
  EXPECT_EQ(Key(dumps[2], "AdManager.bannerViewBottom"), "destroyed");
  // Neither the quit step nor the next launch touches the ads, and the flag reads 1 from the file.
  for (const std::string& l : Segment(r, 3)) EXPECT_FALSE(l.starts_with("P ads ")) << l;
  zk::PreferenceStore store(home.PrefsFile(), [](const std::string& line) { ADD_FAILURE() << line; });
  // The file is read directly, apart from the game. The default of -1 keeps a missing key from
  // passing as a stored flag.
  EXPECT_EQ(store.GetInt("ad_mode", -1), 1);
}

TEST(AdFree, CancellingShowsTheButtonAndBannersReturnOnlyAtTheNextStart) {
  zt::TempHome home;
  // There are three launches. The first only stores the ad-free flag, the second starts with it
  // and cancels it through the settings popup, and the third starts with the flag at 0 and loads
  // its banner again.
  zt::RunResult r = zt::RunScript(
      "wait 0.1\ncall AdManager.setAdFree\nrestart\nwait 0.1\ndump\n"
      "call GameManager.ShowGuide\npress BtnAdSettings\npress BtnRestore\ncall GameManager.HideGuide\nwait 0.2\ndump\n"
      "restart\nwait 0.1\ndump\n",
      ft::At(home));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 3u);
  EXPECT_EQ(Key(dumps[0], "AdManager.BtnAdfree.active"), false);
  EXPECT_EQ(Key(dumps[1], "AdManager.BtnAdfree.active"), true);
  EXPECT_EQ(Key(dumps[1], "pref.ad_mode"), 0);
  EXPECT_EQ(Key(dumps[1], "GameManager.MainUI.active"), true);
  for (const std::string& l : Segment(r, 1)) EXPECT_FALSE(l.starts_with("P ads ")) << "nothing is requested at once";
  // "none" and not "destroyed": this launch started ad-free, so it never created a banner view
  // that could be taken down.
  EXPECT_EQ(Key(dumps[1], "AdManager.bannerViewBottom"), "none");
  EXPECT_EQ(Key(dumps[2], "AdManager.bannerViewBottom.visible"), true);
}

TEST(Interstitial, TwoShowAttemptsWithOneReadyAdShowItOnceAndLoadAnother) {
  zt::RunResult r = zt::RunScript(
      "wait 0.1\ndump\ncall AdManager.ShowAdMobInterstitial\ncall AdManager.ShowAdMobInterstitial\ndump\n"
      "call AdManager.ShowAdMobInterstitial\ndump\nwait 0.1\ncall AdManager.ShowAdMobInterstitial\ndump\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The first call uses up the ready ad. The second finds that it cannot be shown again, destroys
  // it and requests the next one.
  EXPECT_EQ(Segment(r, 1), (std::vector<std::string>{"D Showing interstitial ad.", "P ads show interstitial",
                                                     "E Interstitial ad is not ready yet.",
                                                     "P ads destroy interstitial", kLoadInterstitial}));
  // Still loading: another try asks again, and the two loads both land.
  EXPECT_EQ(Segment(r, 2), (std::vector<std::string>{"E Interstitial ad is not ready yet.", kLoadInterstitial}));
  std::vector<std::string> later = Segment(r, 3);
  ASSERT_FALSE(later.empty());
  // Both loads report in this segment before the show, so only its last line is compared.
  EXPECT_EQ(later.back(), "P ads show interstitial");
  // Of the four calls in the run, the first and the last show an ad. The two between them find
  // none ready.
  EXPECT_EQ(r.Count("D Showing interstitial ad."), 2u);
}

TEST(FullScreen, ACloseOrAFailureToOpenLogsTwiceAndLoadsOnce) {
  struct Kind {
    const char* kind;
    const char* show;
    std::string load;
    // Two handlers log the same close, and their texts differ in one capital: "ad" and then "Ad".
    // The failure's two lines are identical, so failLine is stored once and expected twice.
    std::vector<std::string> closeLines;
    std::string failLine;
  };
  const Kind kinds[] = {
      {"interstitial",
       "call AdManager.ShowAdMobInterstitial",
       kLoadInterstitial,
       {"D Interstitial ad full screen content closed.", "D Interstitial Ad full screen content closed."},
       "E Interstitial ad failed to open full screen content with error : Boom"},
      {"rewarded",
       "call AdManager.LoadRewardedAd 0",
       kLoadRewarded,
       {"D Rewarded ad full screen content closed.", "D Rewarded Ad full screen content closed."},
       "E Rewarded ad failed to open full screen content with error : Boom"},
  };
  for (const Kind& k : kinds) {
    for (bool close : {true, false}) {
      SCOPED_TRACE(std::string(k.kind) + (close ? " closed" : " failed to open"));
      // `ads close` names no kind and acts on the ad that is showing, while the failure is raised
      // as an event on the named kind.
      std::string end = close ? "ads close" : std::string("ads event ") + k.kind + " failed-to-open \"Boom\"";
      zt::RunResult r = zt::RunScript(std::string("wait 0.1\n") + k.show + "\ndump\n" + end +
                                      "\nframes 1\ndump\nwait 0.1\ndump AdManager\n");
      ASSERT_EQ(r.exitCode, 0) << r.err;
      std::vector<std::string> expected = close ? k.closeLines : std::vector<std::string>{k.failLine, k.failLine};
      expected.push_back(std::string("P ads destroy ") + k.kind);
      expected.push_back(k.load);
      EXPECT_EQ(Segment(r, 1), expected);
      // The std::string makes this a comparison of the text. Two const char* would be compared by
      // address.
      const std::string key = k.kind == std::string("rewarded") ? "AdManager.rewardedAd" : "AdManager.interstitial";
      // One frame after the end the replacement has been requested but has not arrived. The 0.1 s
      // before the last dump is enough for it to become live.
      EXPECT_EQ(Key(r.Dumps()[1], key), "loading");
      EXPECT_EQ(Key(r.LastDump(), key), "live");
    }
  }
}

TEST(Rewarded, TheRequestCodeIsNotUsed) {
  auto run = [](int code) {
    std::string call = "call AdManager.LoadRewardedAd " + std::to_string(code) + "\n";
    // With start-up quiet, the first call finds no ad and starts a load, and the second shows it.
    // The close is handled in the next frame, which requests a replacement, and the third call
    // comes while that is still loading. This gives two refusals and one showing.
    return zt::RunScript(call + "wait 0.1\n" + call + "ads close\nframes 1\n" + call + "wait 0.1\ndump\n",
                         ft::Seeded(3, Quiet()));
  };
  zt::RunResult zero = run(0), seven = run(7);
  ASSERT_EQ(zero.exitCode, 0) << zero.err;
  // The whole output has to match, final dump included, so both runs use the same seed and differ
  // only in the code.
  EXPECT_EQ(zero.out, seven.out);
  EXPECT_EQ(zero.Count("D 보상형 광고 실행 안됨"), 2u) << "first before any load, then while the next one loads";
  EXPECT_EQ(zero.Count("P ads show rewarded"), 1u);
}

TEST(Rewarded, ARewardLogsItsTypeAndAmountAndChangesNothingElse) {
  struct Case {
    const char* words;
    const char* line;
  };
  // A whole amount is written without decimals and a fractional one with just those it has: 5 and
  // 2.5.
  for (Case c : {Case{"coins 5", "D Rewarded ad rewarded the user. Type: coins, amount: 5."},
                 Case{"gems 2.5", "D Rewarded ad rewarded the user. Type: gems, amount: 2.5."}}) {
    SCOPED_TRACE(c.words);
    // The first dump comes after the ad is on screen, so what the showing itself changes is
    // already in both dumps. The same reward is then sent again to check that a showing pays only
    // once.
    zt::RunResult r =
        zt::RunScript(std::string("wait 0.1\ncall AdManager.LoadRewardedAd 0\nframes 1\ndump\nads reward ") + c.words +
                      "\nframes 1\ndump\nads reward " + c.words + "\nframes 1\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Segment(r, 1), std::vector<std::string>{c.line});
    auto dumps = r.Dumps();
    ASSERT_EQ(dumps.size(), 2u);
    // Game time moves on with the frame between the two dumps. It is the one difference allowed,
    // so it is removed from both.
    dumps[0].erase("time.gameTime");
    dumps[1].erase("time.gameTime");
    EXPECT_EQ(dumps[0], dumps[1]);
    EXPECT_EQ(r.Count(c.line), 1u) << "one reward per showing";
  }
}

TEST(FullScreen, ALoadWithNeitherAdNorErrorEndsTheLineAfterTheColon) {
  struct Case {
    const char* show;
    const char* line;
    const char* key;
  };
  for (Case c : {Case{"call AdManager.ShowAdMobInterstitial",
                      "E interstitial ad failed to load an ad with error : ", "AdManager.interstitial"},
                 Case{"call AdManager.LoadRewardedAd 1",
                      "E Rewarded ad failed to load an ad with error : ", "AdManager.rewardedAd"}}) {
    SCOPED_TRACE(c.show);
    // `ads empty` makes a load finish with neither an ad nor an error. With start-up quiet, the
    // only load is the one the call starts when it finds nothing to show.
    zt::RunResult r =
        zt::RunScript(std::string("ads empty\n") + c.show + "\nwait 0.1\ndump AdManager\n", ft::Seeded(1, Quiet()));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.Count(c.line), 1u);
    EXPECT_EQ(Key(r.LastDump(), c.key), "none") << "no retry, nothing stored";
  }
}

TEST(AdManagerReload, TheFirstInstanceKeepsEverythingAndTheDuplicateGoes) {
  // Each of the first two dumps waits 1.1 s, past the splash's second, so they can be compared
  // whole. The purchase after them goes through the reloaded scene's button and popup.
  zt::RunResult r = zt::RunScript(
      "wait 1.1\ndump AdManager\nreload-scene\nframes 1\nwait 1.1\ndump AdManager\n"
      "press BtnAdfree\npress BtnPurchase\ndump AdManager\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 3u);
  nlohmann::json before = dumps[0], after = dumps[1];
  EXPECT_EQ(before, after);
  // Counted over the whole run, so the one line is the first launch's and the reload added none.
  EXPECT_EQ(r.Count("D Call the setAD()"), 1u) << "the duplicate set nothing up";
  EXPECT_EQ(r.Count("P ads init"), 1u);
  // The new scene's ad-free button and popup reach the instance that stayed.
  EXPECT_EQ(Segment(r, 2), (std::vector<std::string>{"P ads destroy banner-bottom", "P ads destroy interstitial"}));
  EXPECT_EQ(Key(dumps[2], "AdManager.BtnAdfree.active"), false);
}

}  // namespace
