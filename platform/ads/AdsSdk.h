#pragma once
// The mobile ads SDK as the game uses it: initialization, banner views, interstitial and
// rewarded ads, and their events. Loads finish and events are raised on the SDK's own thread,
// so a subscriber must not touch main-thread state from inside a handler.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zk::ads {

struct AdError {
  std::string message;
  const std::string& GetMessage() const { return message; }
};

// What an ad earned, as the network reports it.
struct AdValue {
  int64_t Value = 0;
  std::string CurrencyCode;
};

struct Reward {
  std::string Type;
  double Amount = 0;
};

// Every load carries one; the network reads only the extras.
struct AdRequest {
  std::vector<std::pair<std::string, std::string>> extras;
  AdRequest& AddExtra(std::string key, std::string value) {
    extras.emplace_back(std::move(key), std::move(value));
    return *this;
  }
};

// Width x height in density-independent pixels.
struct AdSize {
  int width = 0;
  int height = 0;
  static constexpr AdSize Banner() { return {320, 50}; }
  static constexpr AdSize MediumRectangle() { return {300, 250}; }
  friend bool operator==(const AdSize&, const AdSize&) = default;
};

// Anchors at the screen edges, centred horizontally.
enum class AdPosition { Top, Bottom };

// Where an ad object stands, for tools that inspect the game (the driver's dump).
enum class AdState { Loading, Live, Destroyed };

// A multicast event: handlers run in the order they were added, on the raising thread.
template <class... A>
class AdEvent {
 public:
  using Handler = std::function<void(A...)>;
  AdEvent& operator+=(Handler h) {
    std::lock_guard lock(mutex_);
    handlers_.push_back(std::move(h));
    return *this;
  }
  // Returns how many handlers it ran.
  size_t Raise(const A&... args) const {
    std::vector<Handler> now;
    {
      std::lock_guard lock(mutex_);
      now = handlers_;
    }
    for (auto& h : now) h(args...);
    return now.size();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Handler> handlers_;
};

// After Destroy an ad object is inert: show, hide and another destroy do nothing, a full-screen
// ad reports that it cannot be shown, and no event is raised on it any more.
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
  // The response information of the ad it last loaded; none before the first.
  virtual std::optional<std::string> GetResponseInfo() const = 0;
  virtual AdState State() const = 0;
  virtual bool Visible() const = 0;

  AdEvent<> OnBannerAdLoaded;
  AdEvent<AdError> OnBannerAdLoadFailed;
  AdEvent<AdValue> OnAdPaid;
  AdEvent<> OnAdImpressionRecorded;
  AdEvent<> OnAdClicked;
  AdEvent<> OnAdFullScreenContentOpened;
  AdEvent<> OnAdFullScreenContentClosed;
};

// Shown at most once: after a show, or after Destroy, CanShowAd is false.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  virtual bool CanShowAd() const = 0;
  virtual void Destroy() = 0;
  virtual std::optional<std::string> GetResponseInfo() const = 0;
  virtual AdState State() const = 0;

  AdEvent<AdValue> OnAdPaid;
  AdEvent<> OnAdImpressionRecorded;
  AdEvent<> OnAdClicked;
  AdEvent<> OnAdFullScreenContentOpened;
  AdEvent<> OnAdFullScreenContentClosed;
  AdEvent<AdError> OnAdFullScreenContentFailed;
};

class InterstitialAd : public FullScreenAd {
 public:
  virtual void Show() = 0;
};

class RewardedAd : public FullScreenAd {
 public:
  virtual void Show(std::function<void(Reward)> onReward) = 0;
};

// A completion gets the new ad, or an error, or (from a faulty network) neither.
template <class Ad>
using LoadCompletion = std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)>;

class AdsSdk {
 public:
  virtual ~AdsSdk() = default;
  // Loads may be asked for before the completion has run, or without any initialization.
  virtual void Initialize(std::function<void()> onComplete) = 0;
  virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                       AdPosition position) = 0;
  virtual void LoadInterstitial(const std::string& adUnitId, const AdRequest& request,
                                LoadCompletion<InterstitialAd> onLoaded) = 0;
  virtual void LoadRewarded(const std::string& adUnitId, const AdRequest& request,
                            LoadCompletion<RewardedAd> onLoaded) = 0;
};

}  // namespace zk::ads
