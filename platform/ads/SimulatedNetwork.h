#pragma once
// Our own ad network behind the SDK interface. It serves test ads only: loads complete on the
// network's thread after a latency, with an ad or an error, and events are raised there too.
// With the script clock the host moves its time and waits for it (headless runs stay
// deterministic); with the real clock it runs by itself (the window).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/AdsSdk.h"

namespace zk::ads {

// The ad objects a host can address: the three banner places and the two full-screen kinds.
enum class AdKind { BannerTop, BannerBottom, BannerRect, Interstitial, Rewarded };
std::string_view KindName(AdKind kind);  // "banner-top", ..., "interstitial", "rewarded"
std::optional<AdKind> ParseKind(std::string_view name);

enum class EventKind { Loaded, Failed, Paid, Impression, Clicked, Opened, Closed, FailedToOpen };
std::optional<EventKind> ParseEvent(std::string_view name);
std::string_view EventName(EventKind kind);  // "loaded", ..., "failed-to-open"

struct NetworkEvent {
  EventKind kind = EventKind::Impression;
  std::string text;  // the error text of failed and failed-to-open
  AdValue value;     // of paid
};

class SimulatedNetwork final : public AdsSdk {
 public:
  enum class Clock { Script, Real };
  SimulatedNetwork(Clock clock, std::string appId);
  ~SimulatedNetwork() override;
  SimulatedNetwork(const SimulatedNetwork&) = delete;
  SimulatedNetwork& operator=(const SimulatedNetwork&) = delete;

  void Initialize(std::function<void()> onComplete) override;
  std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) override;
  void LoadInterstitial(const std::string& adUnitId, const AdRequest& request,
                        LoadCompletion<InterstitialAd> onLoaded) override;
  void LoadRewarded(const std::string& adUnitId, const AdRequest& request,
                    LoadCompletion<RewardedAd> onLoaded) override;

  // How the loads asked for from now on turn out.
  void SetFill(bool on);             // off: they fail with "No fill"
  void FailNext(std::string error);  // the next load fails with this text
  void EmptyNext();                  // the next full-screen load brings neither an ad nor an error
  void SetLatency(int milliseconds);

  // Script clock: the network's time moves on to `seconds`, and every load due by then has
  // completed on the network's thread when this returns.
  void AdvanceTo(double seconds);
  // Runs `work` on the network's thread; with the script clock, returns once it has run.
  void OnNetworkThread(std::function<void()> work);
  // Script clock: `work` runs on the network's thread in the next AdvanceTo, after what falls due
  // by then, as a script's line after that frame does. Real clock: as OnNetworkThread.
  void AfterNextAdvance(std::function<void()> work);
#ifdef ZORVIK_NO_THREADS
  // A build without threads has no network thread: its loop runs what is due, each frame.
  void RunDue();
#endif

  // Raise on the calling thread, on the newest ad of a kind. False when no handler took it: there
  // is no such ad, it is destroyed, nobody listens yet, or the event is not one of its kind.
  bool Raise(AdKind kind, const NetworkEvent& event);
  // The player closes the full-screen ad that is showing; false when none is.
  bool CloseShowing();
  // The rewarded ad that is showing grants its reward, once per showing.
  bool RewardShowing(const Reward& reward);

  // What was done to the network from outside (a script, the window's ads) or by a full-screen
  // ad opening by itself: a recording writes each as the script command that does the same.
  struct Action {
    enum class What { Event, Close, Reward };
    What what = What::Event;
    AdKind kind = AdKind::BannerTop;  // of an event
    NetworkEvent event;
    Reward reward;
  };
  // Called on the network's thread for every Raise, CloseShowing and RewardShowing, and for the
  // events a shown ad raises by itself.
  void SetActionSink(std::function<void(const Action&)> sink);
  // Whether a shown full-screen ad raises its opening and impression by itself, as the window's
  // ads do (a script raises what it wants to see). On by default with the real clock only.
  void SetOpensByItself(bool on);

  // What the window draws.
  struct BannerOnScreen {
    AdKind kind;
    AdSize size;
    AdPosition position;
  };
  std::vector<BannerOnScreen> VisibleBanners() const;
  // The kind of the full-screen ad that is showing.
  std::optional<AdKind> Showing() const;
  // Moves whenever something the window draws changes.
  uint64_t Generation() const;
  // Called (on whichever thread changed it) after each move of Generation(): a window asleep
  // between frames wakes to draw it.
  void SetWake(std::function<void()> wake);

  const std::string& AppId() const;

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace zk::ads
