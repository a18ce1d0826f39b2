/*
 * Loads, shows and destroys three banners, an interstitial and a rewarded ad, and keeps the
 * player's ad-free choice in the preferences. Awake prepares the hand-off and settles which
 * manager is the shared one; Start then runs setAD, which requests the kinds of ad switched on.
 * Each ad has its own slot, and a new request destroys and empties that slot before loading. The
 * interstitial and rewarded slots are filled by the load callback, and those ads request their
 * successor once closed or after failing to open.
 */
#include "Assets/Scripts/AdManager.h"

#include <charconv>

#include "platform/core/EngineFacades.h"
#include "platform/core/Json.h"
#include "platform/core/SharedInstance.h"
#include "platform/ui/Button.h"

using namespace zk;
using namespace zk::ads;

Ref<AdManager> AdManager::_instance;

namespace {

std::string AdStateName(AdState s) {
  switch (s) {
    case AdState::Loading: return "loading";
    case AdState::Live: return "live";
    case AdState::Destroyed: return "destroyed";
  }
  // Reached for a state not listed above, with the same text that SlotState gives an empty slot.
  return "none";
}

// "none" for an empty slot; "loading" also while a load is on its way to an empty slot.
template <class Ad>
std::string SlotState(const std::shared_ptr<Ad>& slot, int loadsInFlight) {
  // An ad in the slot takes precedence over the count: with one ad held and another load under
  // way, the held ad's own state is reported.
  if (slot) return AdStateName(slot->State());
  return loadsInFlight > 0 ? "loading" : "none";
}

// The value is printed as delivered, with no unit conversion.
std::string Paid(const char* what, const AdValue& v) {
  return std::string(what) + " paid " + std::to_string(v.Value) + " " + v.CurrencyCode + ".";
}

// The shortest text that reads back as the same number: 5 prints as "5", 2.5 as "2.5".
std::string FormatAmount(double amount) {
  // The shortest form of a double takes at most 24 characters, so 32 bytes are enough and the
  // result's error code needs no check. to_chars writes no terminating zero, hence the string
  // built from two pointers.
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, amount);
  return std::string(buf, res.ptr);
}

// A load can be reported as failed with no error object at all; the log line then ends in an empty
// text.
std::string ErrorText(const std::optional<AdError>& error) { return error ? error->GetMessage() : std::string(); }

// The caller's pointer is left as it is, so a destroyed ad still passes the null checks elsewhere
// until a new request empties the slot.
template <class Ad>
void DestroyIfPresent(const std::shared_ptr<Ad>& ad) {
  if (ad) ad->Destroy();
}

}  // namespace

// The names are used as text elsewhere: Awake passes "SplashOff" and DestroyAds passes
// "DestroyBanner" to Invoke. Renaming either means changing both places.
void AdManager::Reflect(ClassBuilder<AdManager>& b) {
  b.Operation("setAdFree", &AdManager::setAdFree)
      .Operation("cancelAdFree", &AdManager::cancelAdFree)
      .Operation("RandomNumber", &AdManager::RandomNumber)
      .Operation("DestroyAds", &AdManager::DestroyAds)
      .Operation("RequestBannerTop", &AdManager::RequestBannerTop)
      .Operation("RequestBannerBottom", &AdManager::RequestBannerBottom)
      .Operation("RequestBannerRectBottom", &AdManager::RequestBannerRectBottom)
      .Operation("ShowBannerTop", &AdManager::ShowBannerTop)
      .Operation("HideBannerTop", &AdManager::HideBannerTop)
      .Operation("ShowBannerBottom", &AdManager::ShowBannerBottom)
      .Operation("HideBannerBottom", &AdManager::HideBannerBottom)
      .Operation("ShowBannerRect", &AdManager::ShowBannerRect)
      .Operation("HideBannerRect", &AdManager::HideBannerRect)
      .Operation("ShowAdMobInterstitial", &AdManager::ShowAdMobInterstitial)
      .Operation("LoadRewardedAd", &AdManager::LoadRewardedAd)
      .Operation("setAD", &AdManager::setAD, Access::Private)
      .Operation("SplashOff", &AdManager::SplashOff, Access::Private)
      .Operation("DestroyBanner", &AdManager::DestroyBanner, Access::Private)
      .Operation("ListenToAdEventsTop", &AdManager::ListenToAdEventsTop, Access::Private)
      .Operation("ListenToAdEventsBottom", &AdManager::ListenToAdEventsBottom, Access::Private)
      .Operation("ListenToAdEventsRectBottom", &AdManager::ListenToAdEventsRectBottom, Access::Private)
      .Operation("RequestInterstitial", &AdManager::RequestInterstitial, Access::Private)
      .Operation("RequestRewarded", &AdManager::RequestRewarded, Access::Private);
  b.Field("admobBannerUnitId", &AdManager::admobBannerUnitId, FieldRole::Setting)
      .Field("admobVideoUnitId", &AdManager::admobVideoUnitId, FieldRole::Setting)
      .Field("admobRewardVideoUnitId", &AdManager::admobRewardVideoUnitId, FieldRole::Setting)
      .Field("ContentRating", &AdManager::ContentRating, FieldRole::Setting)
      .Field("admode", &AdManager::admode)
      .Field("BtnAdfree", &AdManager::BtnAdfree)
      .Field("useAdmobTopBanner", &AdManager::useAdmobTopBanner, FieldRole::Setting)
      .Field("useAdmobBottomBanner", &AdManager::useAdmobBottomBanner, FieldRole::Setting)
      .Field("useAdmobRectBanner", &AdManager::useAdmobRectBanner, FieldRole::Setting)
      .Field("useAdmobInterstitial", &AdManager::useAdmobInterstitial, FieldRole::Setting)
      .Field("useAdmobRewarded", &AdManager::useAdmobRewarded, FieldRole::Setting)
      .Field("percent", &AdManager::percent, FieldRole::Setting)
      .Field("Splash", &AdManager::Splash);
  // The dump goes through a pointer to member, so it reads whatever view the slot holds at that
  // moment, including one that replaced an earlier banner.
  auto banner = [&b](const char* name, std::shared_ptr<BannerView> AdManager::*slot) {
    b.Computed(name, [slot](const AdManager& m, const std::string& key, StateDump& d) {
      const auto& view = m.*slot;
      // The load count is 0 because RequestBanner puts the view in its slot before loading starts;
      // the view's own state tells whether it is loading.
      d.Put(key, json::Quote(SlotState(view, 0)));
      d.Put(key + ".visible", json::Bool(view && view->Visible()));
    });
  };
  banner("bannerViewTop", &AdManager::bannerViewTop);
  banner("bannerViewBottom", &AdManager::bannerViewBottom);
  banner("bannerViewRectBottom", &AdManager::bannerViewRectBottom);
  // Unlike a banner, this slot stays empty until the load succeeds, so the count of pending loads
  // is needed to tell "loading" from "none".
  b.Computed("interstitial", [](const AdManager& m, const std::string& key, StateDump& d) {
    d.Put(key, json::Quote(SlotState(m.interstitial, m.interstitialLoads_)));
  });
  b.Computed("rewardedAd", [](const AdManager& m, const std::string& key, StateDump& d) {
    d.Put(key, json::Quote(SlotState(m.rewardedAd, m.rewardedLoads_)));
  });
}

AdManager::AdManager()
    : admobBannerUnitId(ZORVIK_ADMOB_BANNER_UNIT),
      admobVideoUnitId(ZORVIK_ADMOB_INTERSTITIAL_UNIT),
      admobRewardVideoUnitId(ZORVIK_ADMOB_REWARDED_UNIT) {}

// A duplicate can be destroyed while the kept manager lives on, so the shared reference is cleared
// only by the object it names.
AdManager::~AdManager() {
  if (_instance.Get() == this) _instance = nullptr;
}

AdManager* AdManager::instance() { return SharedInstance(_instance, true); }

void AdManager::Awake() {
  handoff_ = std::make_unique<Handoff>(Engine::Current().SharedQueue());
  // Skipped when no manager has been claimed yet or when the claimed one is this object.
  if (AdManager* kept = _instance.Get(); kept && kept != this) {
    // The ad-free button on screen now is this scene's, and so are the controls bound to this
    // duplicate that is about to go: they belong to the kept instance from here on.
    if (BtnAdfree) {
      kept->BtnAdfree = BtnAdfree;
      // The kept manager hid the button it knew at the time, in setAD or setAdFree. This scene's
      // button is a different object and has to be hidden here.
      if (kept->admode == 1) BtnAdfree->SetActive(false);
    }
    // A button can carry several bindings; those aimed at other targets stay untouched.
    for (Component* c : Owner().GetScene().Components())
      if (auto* button = dynamic_cast<Button*>(c))
        for (Button::Binding& binding : button->bindings)
          if (binding.target.Get() == this) binding.target = kept;
  }
  // Has to follow the hand-over above, which needs `_instance` as it was before this object's
  // claim.
  ClaimSharedInstance(_instance, *this);
  if (Splash) {
    Splash->SetActive(true);
    Invoke("SplashOff", 1.0f);
  }
}

void AdManager::Start() { setAD(); }

// Reloads the saved mode, which is 0 when nothing was saved. Mode 1 hides the ad-free button and
// requests nothing; any other value except 0 also ends without a request.
void AdManager::setAD() {
  Debug::Log("Call the setAD()");
  admode = Prefs::GetInt("ad_mode", 0);
  if (admode == 1) {
    if (BtnAdfree) BtnAdfree->SetActive(false);
    return;
  }
  if (admode != 0) return;
  // Offline, this returns before the ads are initialized, so it fills no slot.
  if (App::Network() == Reachability::NotReachable) {
    Debug::Log("Error. Check internet connection!");
    return;
  }
  Engine::Current().Ads().Initialize(OnMainThread<>([] {}));
  if (useAdmobTopBanner) RequestBannerTop();
  if (useAdmobBottomBanner) RequestBannerBottom();
  if (useAdmobRectBanner) RequestBannerRectBottom();
  if (useAdmobInterstitial) RequestInterstitial();
  if (useAdmobRewarded) RequestRewarded();
}

void AdManager::SplashOff() {
  if (Splash) Splash->SetActive(false);
}

// Built afresh for each load, so a changed ContentRating takes effect with the next request.
AdRequest AdManager::CreateRequest() const { return AdRequest().AddExtra("max_ad_content_rating", ContentRating); }

// Saves the choice first, so that setAD finds mode 1 at the next start, then destroys what is
// already loaded. The rewarded ad is spared: LoadRewardedAd does not look at admode, so it stays
// available to an ad-free player.
void AdManager::setAdFree() {
  Prefs::SetInt("ad_mode", 1);
  Prefs::Save();
  admode = 1;
  if (BtnAdfree) BtnAdfree->SetActive(false);
  DestroyIfPresent(bannerViewTop);
  DestroyIfPresent(bannerViewBottom);
  DestroyIfPresent(bannerViewRectBottom);
  DestroyIfPresent(interstitial);
}

// Restores the mode and the button but requests no ads. Slots destroyed by setAdFree keep their
// dead ads until setAD or one of the request methods replaces them.
void AdManager::cancelAdFree() {
  Prefs::SetInt("ad_mode", 0);
  Prefs::Save();
  admode = 0;
  if (BtnAdfree) BtnAdfree->SetActive(true);
}

// `chance` is a percentage compared with a draw that starts at 0: with 30, draws 0 to 29 pass;
// with 0, none does.
bool AdManager::RandomNumber(int chance) { return Random::Range(0, 100) < chance; }

void AdManager::DestroyAds() { Invoke("DestroyBanner", 1.0f); }

// The mode is checked when the delayed call fires, not when DestroyAds was called. If the player
// went ad-free in between, setAdFree has already destroyed the banners.
void AdManager::DestroyBanner() {
  if (admode != 0) return;
  DestroyIfPresent(bannerViewTop);
  DestroyIfPresent(bannerViewBottom);
  DestroyIfPresent(bannerViewRectBottom);
}

// If the player went ad-free during this run, setAdFree has already destroyed these four, so there
// is nothing to repeat.
void AdManager::OnApplicationQuit() {
  if (admode != 0) return;
  DestroyIfPresent(bannerViewTop);
  DestroyIfPresent(bannerViewBottom);
  DestroyIfPresent(bannerViewRectBottom);
  DestroyIfPresent(interstitial);
}

// ---- banners ----

void AdManager::RequestBanner(std::shared_ptr<BannerView>& slot, AdSize size, AdPosition position,
                              void (AdManager::*listen)()) {
  // The old view goes first, so that two views from the same slot never sit on screen together.
  if (slot) {
    slot->Destroy();
    slot = nullptr;
  }
  // The order matters: the listener method dereferences the slot, so the view must be stored
  // first, and loading starts last so that no load event comes before its handlers are attached.
  slot = Engine::Current().Ads().CreateBannerView(admobBannerUnitId, size, position);
  (this->*listen)();
  slot->LoadAd(CreateRequest());
}

void AdManager::RequestBannerTop() {
  RequestBanner(bannerViewTop, AdSize::Banner(), AdPosition::Top, &AdManager::ListenToAdEventsTop);
}
void AdManager::RequestBannerBottom() {
  RequestBanner(bannerViewBottom, AdSize::Banner(), AdPosition::Bottom, &AdManager::ListenToAdEventsBottom);
}
// Takes the same screen position as the plain bottom banner but has its own slot, so requesting
// one does not destroy the other.
void AdManager::RequestBannerRectBottom() {
  RequestBanner(bannerViewRectBottom, AdSize::MediumRectangle(), AdPosition::Bottom,
                &AdManager::ListenToAdEventsRectBottom);
}

void AdManager::ListenToAdEventsTop() { ListenToAdEvents(bannerViewTop); }
void AdManager::ListenToAdEventsBottom() { ListenToAdEvents(bannerViewBottom); }
void AdManager::ListenToAdEventsRectBottom() { ListenToAdEvents(bannerViewRectBottom); }

// The slot must already hold a view. It has to be one of this object's members and not a local
// pointer, because the loaded handler keeps a reference to it after this method returns.
void AdManager::ListenToAdEvents(std::shared_ptr<BannerView>& slot) {
  BannerView& view = *slot;
  // By the time this runs the slot may have been emptied or given a newer banner, hence the null
  // check; the response logged is that of the view held then.
  view.OnBannerAdLoaded += OnMainThread<>([&slot] {
    std::optional<std::string> response = slot ? slot->GetResponseInfo() : std::nullopt;
    Debug::Log("Banner view loaded an ad with response : " + response.value_or(""));
  });
  // A failure is only logged: the view stays in its slot and nothing here asks for another load.
  view.OnBannerAdLoadFailed += OnMainThread<AdError>([](const AdError& error) {
    Debug::LogError("Banner view failed to load an ad with error : " + error.GetMessage());
  });
  view.OnAdPaid += OnMainThread<AdValue>([](const AdValue& v) { Debug::Log(Paid("Banner view", v)); });
  view.OnAdImpressionRecorded += OnMainThread<>([] { Debug::Log("Banner view recorded an impression."); });
  view.OnAdClicked += OnMainThread<>([] { Debug::Log("Banner view was clicked."); });
  view.OnAdFullScreenContentOpened += OnMainThread<>([] { Debug::Log("Banner view full screen content opened."); });
  view.OnAdFullScreenContentClosed += OnMainThread<>([] { Debug::Log("Banner view full screen content closed."); });
}

// This and the five methods below act on whatever view the slot holds and do nothing before a
// banner was requested. They do not consult admode.
void AdManager::ShowBannerTop() {
  if (bannerViewTop) bannerViewTop->Show();
}
void AdManager::HideBannerTop() {
  if (bannerViewTop) bannerViewTop->Hide();
}
void AdManager::ShowBannerBottom() {
  if (bannerViewBottom) bannerViewBottom->Show();
}
void AdManager::HideBannerBottom() {
  if (bannerViewBottom) bannerViewBottom->Hide();
}
void AdManager::ShowBannerRect() {
  if (bannerViewRectBottom) bannerViewRectBottom->Show();
}
void AdManager::HideBannerRect() {
  if (bannerViewRectBottom) bannerViewRectBottom->Hide();
}

// ---- interstitial ----

void AdManager::RequestInterstitial() {
  // Also gets rid of an ad that has been shown, since the reload handler comes through here after
  // each close.
  if (interstitial) {
    interstitial->Destroy();
    interstitial = nullptr;
  }
  // A count and not a flag, because requests can overlap. With two under way it is 2; if the first
  // fails it drops to 1 and the empty slot still reads "loading". It is raised before the call so
  // that the callback's decrement always has a matching increment.
  ++interstitialLoads_;
  Engine::Current().Ads().LoadInterstitial(
      admobVideoUnitId, CreateRequest(),
      OnMainThread<std::shared_ptr<InterstitialAd>, std::optional<AdError>>(
          [this](const std::shared_ptr<InterstitialAd>& ad, const std::optional<AdError>& error) {
            --interstitialLoads_;
            // Either a missing ad or a present error counts as failure. The slot stays empty and
            // no retry is made here; the next ShowAdMobInterstitial call requests again.
            if (!ad || error) {
              Debug::LogError("interstitial ad failed to load an ad with error : " + ErrorText(error));
              return;
            }
            Debug::Log("Interstitial ad loaded with response : " + ad->GetResponseInfo().value_or(""));
            // Only a successful load reaches the slot. Handlers are attached before anyone can
            // show the ad, so its closing will trigger the reload.
            interstitial = ad;
            RegisterEventHandlers(*ad);
            RegisterReloadHandler(*ad);
          }));
}

// These handlers only log and capture nothing; those that act on the manager are attached
// separately in RegisterReloadHandler.
void AdManager::RegisterEventHandlers(InterstitialAd& ad) {
  ad.OnAdPaid += OnMainThread<AdValue>([](const AdValue& v) { Debug::Log(Paid("Interstitial ad", v)); });
  ad.OnAdImpressionRecorded += OnMainThread<>([] { Debug::Log("Interstitial ad recorded an impression."); });
  ad.OnAdClicked += OnMainThread<>([] { Debug::Log("Interstitial ad was clicked."); });
  ad.OnAdFullScreenContentOpened += OnMainThread<>([] { Debug::Log("Interstitial ad full screen content opened."); });
  ad.OnAdFullScreenContentClosed += OnMainThread<>([] { Debug::Log("Interstitial ad full screen content closed."); });
  ad.OnAdFullScreenContentFailed += OnMainThread<AdError>([](const AdError& error) {
    Debug::LogError("Interstitial ad failed to open full screen content with error : " + error.GetMessage());
  });
}

// Subscribes a second time to the closed and failed events, so each of them writes two log lines.
// The request then destroys the finished ad and loads the next one ahead of time.
void AdManager::RegisterReloadHandler(InterstitialAd& ad) {
  ad.OnAdFullScreenContentClosed += OnMainThread<>([this] {
    Debug::Log("Interstitial Ad full screen content closed.");
    RequestInterstitial();
  });
  ad.OnAdFullScreenContentFailed += OnMainThread<AdError>([this](const AdError& error) {
    Debug::LogError("Interstitial ad failed to open full screen content with error : " + error.GetMessage());
    RequestInterstitial();
  });
}

// When no ad can be shown, this call shows nothing and starts a load for a later one. Outside mode
// 0 it returns without logging or loading.
void AdManager::ShowAdMobInterstitial() {
  if (admode != 0) return;
  if (interstitial && interstitial->CanShowAd()) {
    Debug::Log("Showing interstitial ad.");
    interstitial->Show();
    return;
  }
  Debug::LogError("Interstitial ad is not ready yet.");
  RequestInterstitial();
}

// ---- rewarded ----

void AdManager::RequestRewarded() {
  // Follows the same steps as RequestInterstitial, with a slot and a count of its own so that
  // neither format affects the other's reported state.
  if (rewardedAd) {
    rewardedAd->Destroy();
    rewardedAd = nullptr;
  }
  ++rewardedLoads_;
  Engine::Current().Ads().LoadRewarded(
      admobRewardVideoUnitId, CreateRequest(),
      OnMainThread<std::shared_ptr<RewardedAd>, std::optional<AdError>>(
          [this](const std::shared_ptr<RewardedAd>& ad, const std::optional<AdError>& error) {
            --rewardedLoads_;
            // As with the interstitial, a failure leaves the slot empty; the next LoadRewardedAd
            // call tries again.
            if (!ad || error) {
              Debug::LogError("Rewarded ad failed to load an ad with error : " + ErrorText(error));
              return;
            }
            Debug::Log("Rewarded ad loaded with response : " + ad->GetResponseInfo().value_or(""));
            rewardedAd = ad;
            RegisterEventHandlers(*ad);
            RegisterReloadHandler(*ad);
          }));
}

void AdManager::RegisterEventHandlers(RewardedAd& ad) {
  ad.OnAdPaid += OnMainThread<AdValue>([](const AdValue& v) { Debug::Log(Paid("Rewarded ad", v)); });
  ad.OnAdImpressionRecorded += OnMainThread<>([] { Debug::Log("Rewarded ad recorded an impression."); });
  ad.OnAdClicked += OnMainThread<>([] { Debug::Log("Rewarded ad was clicked."); });
  ad.OnAdFullScreenContentOpened += OnMainThread<>([] { Debug::Log("Rewarded ad full screen content opened."); });
  ad.OnAdFullScreenContentClosed += OnMainThread<>([] { Debug::Log("Rewarded ad full screen content closed."); });
  ad.OnAdFullScreenContentFailed += OnMainThread<AdError>([](const AdError& error) {
    Debug::LogError("Rewarded ad failed to open full screen content with error : " + error.GetMessage());
  });
}

// Reloads on close whether or not a reward was earned; the reward arrives separately, through the
// callback that LoadRewardedAd passes to Show.
void AdManager::RegisterReloadHandler(RewardedAd& ad) {
  ad.OnAdFullScreenContentClosed += OnMainThread<>([this] {
    Debug::Log("Rewarded Ad full screen content closed.");
    RequestRewarded();
  });
  ad.OnAdFullScreenContentFailed += OnMainThread<AdError>([this](const AdError& error) {
    Debug::LogError("Rewarded ad failed to open full screen content with error : " + error.GetMessage());
    RequestRewarded();
  });
}

// Shows the ad already held if it can be shown, and loads one only otherwise; in that case the
// player has to ask again once it has arrived.
void AdManager::LoadRewardedAd(int) {
  if (rewardedAd && rewardedAd->CanShowAd()) {
    rewardedAd->Show(OnMainThread<Reward>([](const Reward& reward) {
      Debug::Log("Rewarded ad rewarded the user. Type: " + reward.Type + ", amount: " + FormatAmount(reward.Amount) +
                 ".");
    }));
    return;
  }
  // The Korean message says that the rewarded ad did not run.
  Debug::Log("보상형 광고 실행 안됨");
  RequestRewarded();
}
