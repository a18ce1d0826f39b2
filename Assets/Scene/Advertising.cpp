#include "Assets/Scene/Advertising.h"

#include "Assets/Scene/Look.h"
#include "Assets/Scripts/AdManager.h"

using namespace zk;
using namespace scene::look;

namespace scene {

void BuildAdvertising(Scene& scene, SceneObject& canvas, SceneObject& mainScreen, SceneObject& guideScreen,
                      GameManager& gm) {
  // Last among the roots, so that its splash covers the canvas.
  SceneObject& node = scene.CreateObject("AdManager");
  node.fillParent = true;  // the splash covers the canvas
  auto& ads = node.AddComponent<AdManager>();
  ads.useAdmobBottomBanner = true;
  ads.useAdmobInterstitial = true;
  ads.useAdmobRewarded = true;
  ads.percent = 30;

  // The splash belongs to the manager's object: a duplicate takes its splash along when it goes.
  SceneObject& splash = FullScreen(node, "Splash");
  Panel(splash, kIndigo, 0).gradientBottom = kViolet;
  Label(splash, "SplashTitle", "Zorvik", {0, -80}, {1000, 220}, 140).bold = true;
  Label(splash, "SplashLine", "a visual memory game", {0, 90}, {1000, 100}, kBodySize, kMist);
  splash.SetActive(false);
  ads.Splash = &splash;

  // In the main screen's bottom row: the gift first, ad-free last.
  SceneObject& row = *mainScreen.Find("BottomRow");
  Button& adFree = MakeButton(row, "BtnAdfree", "", "AD\nfree", {360, 0}, {180, 180}, ButtonStyle::Plain);
  adFree.Owner().Find("Label")->GetComponent<Text>()->fontSize = 40;
  ads.BtnAdfree = &adFree.Owner();
  Button& reward = MakeButton(row, "RewardButton", "", "\U0001F381", {-360, 0}, {180, 180}, ButtonStyle::Plain);
  reward.Owner().SetAsFirstSibling();
  reward.Owner().Find("Label")->GetComponent<Text>()->fontSize = 80;
  reward.Bind(ads, "LoadRewardedAd", {0});

  SceneObject* panel = nullptr;
  // Room for the popup languages' two-line questions, which wrap to four lines in German.
  SceneObject& popup = Popup(canvas, "PopupAdfree", {900, 860}, panel);
  Label(*panel, "txtPurchaseTitle", "Remove all ads from the game?", {0, -160}, {720, 340}, 44, kInk).bold = true;
  Button& buy =
      MakeButton(*panel, "BtnPurchase", "txtPurchaseOK", "Remove ads", {0, 130}, {560, 130}, ButtonStyle::Main);
  buy.Bind(ads, "setAdFree");
  buy.Bind(gm, "ClosePopup", {&popup});
  Button& restore = MakeButton(*panel, "BtnRestore", "txtRestore", "Restore", {0, 300}, {560, 120}, ButtonStyle::Soft);
  restore.Bind(ads, "cancelAdFree");
  restore.Bind(gm, "ClosePopup", {&popup});
  // The ads are set up at start only: the player is told when they come back.
  SceneObject* restoredPanel = nullptr;
  SceneObject& restored = Popup(canvas, "PopupRestored", {860, 480}, restoredPanel);
  Label(*restoredPanel, "RestoredNotice", "Ads come back from the next start of the game.", {0, -80}, {760, 200}, 44,
        kInk);
  MakeButton(*restoredPanel, "RestoredOK", "", "OK", {0, 130}, {320, 130}, ButtonStyle::Main)
      .Bind(gm, "ClosePopup", {&restored});
  restore.Bind(gm, "OpenPopup", {&restored});
  Button& close = MakeButton(*panel, "BtnAdfreeClose", "", "", {375, -365}, {110, 110}, ButtonStyle::Soft);
  IconShape(close.Owner(), "\u00D7", {0, 0}, 90, kInk);
  close.Bind(gm, "ClosePopup", {&popup});
  adFree.Bind(gm, "OpenPopup", {&popup});
  MakeButton(guideScreen, "BtnAdSettings", "", "Ad-free settings", {0, 560}, {560, 120}, ButtonStyle::Outline)
      .Bind(gm, "OpenPopup", {&popup});
}

}  // namespace scene
