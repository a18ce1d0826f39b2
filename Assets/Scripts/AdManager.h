#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/AdsSdk.h"
#include "platform/core/Component.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Registry.h"

// Owns advertising: the ad-free flag, the splash, three banner slots, the interstitial and the
// rewarded ad. The ads SDK calls back on its own thread; every callback is handed to the frame,
// so the slots are only ever touched on the main thread.
class AdManager final : public zk::Component {
  ZK_COMPONENT(AdManager)
 public:
  static void Reflect(zk::ClassBuilder<AdManager>& b);
  AdManager();
  ~AdManager() override;

  static AdManager* instance();

  std::string admobBannerUnitId;
  std::string admobVideoUnitId;
  std::string admobRewardVideoUnitId;
  std::string ContentRating = "MA";
  int admode = 0;
  zk::Ref<zk::SceneObject> BtnAdfree;
  std::shared_ptr<zk::ads::BannerView> bannerViewTop;
  std::shared_ptr<zk::ads::BannerView> bannerViewBottom;
  std::shared_ptr<zk::ads::BannerView> bannerViewRectBottom;
  std::shared_ptr<zk::ads::InterstitialAd> interstitial;
  std::shared_ptr<zk::ads::RewardedAd> rewardedAd;
  bool useAdmobTopBanner = false;
  bool useAdmobBottomBanner = false;
  bool useAdmobRectBanner = false;
  bool useAdmobInterstitial = false;
  bool useAdmobRewarded = false;
  int percent = 0;
  zk::Ref<zk::SceneObject> Splash;

  void setAdFree();
  void cancelAdFree();
  bool RandomNumber(int percent);
  void DestroyAds();

  void RequestBannerTop();
  void RequestBannerBottom();
  void RequestBannerRectBottom();
  void ShowBannerTop();
  void HideBannerTop();
  void ShowBannerBottom();
  void HideBannerBottom();
  void ShowBannerRect();
  void HideBannerRect();

  void ShowAdMobInterstitial();
  void LoadRewardedAd(int requestCode);

  // Loads asked for whose completion has not reached the main thread yet.
  int InterstitialLoadsInFlight() const { return interstitialLoads_; }
  int RewardedLoadsInFlight() const { return rewardedLoads_; }

 private:
  static zk::Ref<AdManager> _instance;
  void Awake() override;
  void Start() override;
  void OnApplicationQuit() override;

  void setAD();
  void SplashOff();
  void DestroyBanner();
  void ListenToAdEventsTop();
  void ListenToAdEventsBottom();
  void ListenToAdEventsRectBottom();
  void RequestInterstitial();
  void RequestRewarded();
  void RegisterEventHandlers(zk::ads::InterstitialAd& ad);
  void RegisterEventHandlers(zk::ads::RewardedAd& ad);
  void RegisterReloadHandler(zk::ads::InterstitialAd& ad);
  void RegisterReloadHandler(zk::ads::RewardedAd& ad);

  void RequestBanner(std::shared_ptr<zk::ads::BannerView>& slot, zk::ads::AdSize size, zk::ads::AdPosition position,
                     void (AdManager::*listen)());
  void ListenToAdEvents(std::shared_ptr<zk::ads::BannerView>& slot);
  zk::ads::AdRequest CreateRequest() const;
  // `handler` as the SDK may call it from any thread: it runs in the next frame, if this is still here.
  template <class... A, class F>
  std::function<void(A...)> OnMainThread(F handler) const {
    return (*handoff_)(std::function<void(A...)>(std::move(handler)));
  }

  std::unique_ptr<zk::Handoff> handoff_;
  int interstitialLoads_ = 0;
  int rewardedLoads_ = 0;
};
