/*
 * Simulates an ad network inside the process: loads put work in a time-ordered queue, and a worker
 * thread (or RunDue in a build without threads) runs it. The ads and the network share one Core,
 * which holds the queue, the clock, the outcomes set for coming loads and weak references to the
 * ads. On the real clock tasks fall due by steady time; on the script clock they wait for
 * AdvanceTo, which returns once everything due has run. Raise, CloseShowing and RewardShowing
 * bypass the queue and run the handlers on the caller's thread.
 */
#include "platform/ads/SimulatedNetwork.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/base/Log.h"

namespace zk::ads {
namespace {

// Adding 0.1 ten times gives 0.9999999999999999, so without this slack a task due at 1.0 would
// wait one more frame.
constexpr double kEpsilon = 1e-9;  // script time is a sum of frame lengths

// How a load will end, fixed when it is asked for. Empty stands for a completion with neither ad
// nor error, which only full-screen loads can get.
struct Outcome {
  enum Kind { Fill, Fail, Empty } kind = Fill;
  std::string error;
};

}  // namespace

std::string_view KindName(AdKind kind) {
  switch (kind) {
    case AdKind::BannerTop: return "banner-top";
    case AdKind::BannerBottom: return "banner-bottom";
    case AdKind::BannerRect: return "banner-rect";
    case AdKind::Interstitial: return "interstitial";
    case AdKind::Rewarded: return "rewarded";
  }
  return "";
}

// Compares against KindName, so the spellings live in one place; a new kind has to be added to
// this list as well as to that switch. Unknown names give nullopt.
std::optional<AdKind> ParseKind(std::string_view name) {
  for (AdKind k : {AdKind::BannerTop, AdKind::BannerBottom, AdKind::BannerRect, AdKind::Interstitial, AdKind::Rewarded})
    if (KindName(k) == name) return k;
  return std::nullopt;
}

namespace {
// Read in both directions, by ParseEvent and EventName, so each name and each kind may appear only
// once.
constexpr std::pair<std::string_view, EventKind> kEventNames[] = {
    {"loaded", EventKind::Loaded},   {"failed", EventKind::Failed},
    {"paid", EventKind::Paid},       {"impression", EventKind::Impression},
    {"clicked", EventKind::Clicked}, {"opened", EventKind::Opened},
    {"closed", EventKind::Closed},   {"failed-to-open", EventKind::FailedToOpen}};
}  // namespace

std::optional<EventKind> ParseEvent(std::string_view name) {
  for (auto& [n, k] : kEventNames)
    if (n == name) return k;
  return std::nullopt;
}

std::string_view EventName(EventKind kind) {
  for (auto& [n, k] : kEventNames)
    if (k == kind) return n;
  return "";
}

class SimBanner;
class SimFullScreen;

// State shared by the network, its worker and its ads. The ads hold it by shared_ptr, so it can
// outlive the SimulatedNetwork; `mutex` guards the queue, the script time and the load settings,
// while callbacks have a lock of their own.
struct SimulatedNetwork::Core {
  Clock clock;
  std::string appId;
  std::chrono::steady_clock::time_point epoch = std::chrono::steady_clock::now();

  mutable std::mutex mutex;
  std::condition_variable wake;  // work to do, or the script time moved
  std::condition_variable idle;  // the thread finished a task
  // Keyed by due time in seconds, then by `seq`, so that tasks due at the same moment run in the
  // order they were posted.
  std::multimap<std::pair<double, uint64_t>, std::function<void()>> tasks;
  uint64_t seq = 0;
  double scriptNow = 0;
  // Script clock: work for the next AdvanceTo, once what falls due by then has run.
  std::vector<std::function<void()>> afterAdvance;
  // True while the worker has a task in hand that is no longer in `tasks`; WaitIdle needs it to
  // tell finished from merely dequeued.
  bool running = false;
  bool stop = false;

  bool fill = true;
  std::optional<std::string> failNext;
  bool emptyNext = false;
  int latencyMs = 50;
  uint64_t nextResponse = 1;

  // Indexed by the AdKind value itself, so the three banner kinds must be numbered 0 to 2. The
  // references are weak: the caller owns the ads, and one it has dropped can no longer be reached
  // by Raise.
  std::weak_ptr<SimBanner> newestBanner[3];
  // Slot 0 is the interstitial, slot 1 the rewarded ad.
  std::weak_ptr<SimFullScreen> newestFull[2];
  std::vector<std::weak_ptr<SimBanner>> banners;
  std::weak_ptr<SimFullScreen> showing;
  // Moves with every change reported through Changed; atomic so that Generation can read it
  // without taking a lock.
  std::atomic<uint64_t> generation{0};

  std::thread worker;

  // Seconds on the chosen clock: the script's time, or the time since `epoch`. The caller holds
  // `mutex`.
  double NowLocked() const {
    if (clock == Clock::Script) return scriptNow;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - epoch).count();
  }
  bool DueLocked() const { return !tasks.empty() && tasks.begin()->first.first <= NowLocked() + kEpsilon; }

  // Queues work for the network's thread. With script time at 2.0 and a delay of 0.05 the task is
  // due at 2.05 and stays queued until AdvanceTo reaches that.
  void Post(double delaySeconds, std::function<void()> work) {
    {
      std::lock_guard lock(mutex);
      tasks.emplace(std::make_pair(NowLocked() + delaySeconds, seq++), std::move(work));
    }
    wake.notify_all();
  }

  // One-shot settings go first and are used up here. With both FailNext and EmptyNext set, the
  // next full-screen load fails with the given text and the one after it comes back empty. A
  // banner load leaves `emptyNext` standing for the next full-screen load.
  Outcome TakeOutcome(bool fullScreen) {
    std::lock_guard lock(mutex);
    if (failNext) return {Outcome::Fail, *std::exchange(failNext, std::nullopt)};
    if (fullScreen && std::exchange(emptyNext, false)) return {Outcome::Empty, {}};
    if (!fill) return {Outcome::Fail, "No fill"};
    return {};
  }
  double Latency() {
    std::lock_guard lock(mutex);
    return latencyMs / 1000.0;
  }
  std::string NewResponse(const std::string& unitId) {
    std::lock_guard lock(mutex);
    return "ResponseId: sim-" + std::to_string(nextResponse++) + ", AdUnitId: " + unitId +
           ", Adapter: SimulatedAdNetwork (test ad)";
  }
  // Held while the callbacks run, so a replaced callback is no longer running once its setter
  // returns. The mutex is not recursive: a callback must not call SetWake or SetActionSink, nor
  // anything that ends in Changed or Acted.
  std::mutex onChangeMutex;
  std::function<void()> onChange;
  std::function<void(const SimulatedNetwork::Action&)> onAction;  // under onChangeMutex
  std::atomic<bool> opensByItself{false};
  void Acted(const SimulatedNetwork::Action& action) {
    std::lock_guard lock(onChangeMutex);
    if (onAction) onAction(action);
  }
  void ActedEvent(AdKind kind, EventKind what) {
    SimulatedNetwork::Action a;
    a.kind = kind;
    a.event.kind = what;
    Acted(a);
  }
  void Changed() {
    // Counted before the callback, so whoever it wakes already sees the new number.
    ++generation;
    std::lock_guard lock(onChangeMutex);
    if (onChange) onChange();
  }

  // The worker's loop: sleep until the first task is due, take it out, run it without the lock,
  // repeat. Tasks run one at a time, so a slow handler delays those behind it.
  void Run() {
    std::unique_lock lock(mutex);
    for (;;) {
      if (clock == Clock::Script) {
        wake.wait(lock, [&] { return stop || DueLocked(); });
      } else {
        // Checked again after every wake, because a task posted meanwhile may be due earlier than
        // the one being waited for.
        while (!stop && !DueLocked()) {
          if (tasks.empty()) {
            wake.wait(lock);
          } else {
            auto due = epoch + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                   std::chrono::duration<double>(tasks.begin()->first.first));
            wake.wait_until(lock, due);
          }
        }
      }
      // Stopping wins over due work: what is still queued is left for the destructor to discard,
      // not run.
      if (stop) return;
      auto node = tasks.extract(tasks.begin());
      // Set before the lock is released; otherwise WaitIdle could find the queue empty while this
      // task is still to run.
      running = true;
      // The task may post more work or ask for a response id, and both take this mutex.
      lock.unlock();
      node.mapped()();
      node = {};  // what the task held goes away on this thread, outside the lock
      lock.lock();
      running = false;
      idle.notify_all();
    }
  }

  // Script clock: until nothing due is left and the thread is between tasks.
  void WaitIdle(std::unique_lock<std::mutex>& lock) {
    // A task that posts another with no delay prolongs the wait, since that one is due at once;
    // tasks due later do not hold it up.
    idle.wait(lock, [&] { return !running && !DueLocked(); });
  }
};

namespace {

std::string ExtrasText(const AdRequest& request) {
  std::string out;
  for (auto& [k, v] : request.extras) out += " " + k + "=" + v;
  return out;
}

}  // namespace

// A banner view: loads on the network's thread and shows itself at its anchor once loaded.
class SimBanner final : public BannerView, public std::enable_shared_from_this<SimBanner> {
 public:
  SimBanner(std::shared_ptr<SimulatedNetwork::Core> core, AdKind kind, std::string unitId, AdSize size, AdPosition pos)
      : core_(std::move(core)), kind_(kind), unitId_(std::move(unitId)), size_(size), position_(pos) {}

  // The outcome and the latency are settled now, so a later SetFill or SetLatency does not touch a
  // load already under way. The queued task holds a shared_ptr to the banner, which keeps it alive
  // until the load completes; the banner must therefore be owned by a shared_ptr.
  void LoadAd(const AdRequest& request) override {
    {
      std::lock_guard lock(mutex_);
      if (destroyed_) return;
      ++loading_;
    }
    TracePlatform("ads load " + std::string(KindName(kind_)) + " " + unitId_ + ExtrasText(request));
    Outcome outcome = core_->TakeOutcome(false);
    core_->Post(core_->Latency(), [self = shared_from_this(), outcome] { self->Complete(outcome); });
  }
  void Show() override { SetShown(true, "ads show "); }
  void Hide() override { SetShown(false, "ads hide "); }
  void Destroy() override {
    {
      std::lock_guard lock(mutex_);
      if (destroyed_) return;
      destroyed_ = true;
    }
    TracePlatform("ads destroy " + std::string(KindName(kind_)));
    core_->Changed();
  }
  std::optional<std::string> GetResponseInfo() const override {
    std::lock_guard lock(mutex_);
    return response_;
  }
  AdState State() const override {
    std::lock_guard lock(mutex_);
    // Loads may overlap: after two LoadAd calls the first completion lowers the count from 2 to 1
    // and the banner still reads Loading. A failed load also ends in Live.
    return destroyed_ ? AdState::Destroyed : loading_ > 0 ? AdState::Loading : AdState::Live;
  }
  bool Visible() const override {
    std::lock_guard lock(mutex_);
    // Hiding before the load completes is remembered, so the banner then loads unseen. A later
    // failed load leaves `loaded_` set and the earlier ad stays up.
    return !destroyed_ && loaded_ && shown_;
  }
  bool Live() const {
    std::lock_guard lock(mutex_);
    return !destroyed_;
  }
  AdKind Kind() const { return kind_; }
  AdSize Size() const { return size_; }
  AdPosition Position() const { return position_; }

  // Delivers an event from outside and returns how many handlers ran, 0 for a destroyed banner.
  // Loaded also gives the banner a fresh response, as a completed load does.
  size_t Raise(const NetworkEvent& e) {
    if (!Live()) return 0;
    switch (e.kind) {
      case EventKind::Loaded: MarkLoaded(core_->NewResponse(unitId_)); return OnBannerAdLoaded.Raise();
      case EventKind::Failed: return OnBannerAdLoadFailed.Raise(AdError{e.text});
      case EventKind::Paid: return OnAdPaid.Raise(e.value);
      case EventKind::Impression: return OnAdImpressionRecorded.Raise();
      case EventKind::Clicked: return OnAdClicked.Raise();
      case EventKind::Opened: return OnAdFullScreenContentOpened.Raise();
      case EventKind::Closed: return OnAdFullScreenContentClosed.Raise();
      case EventKind::FailedToOpen: return 0;
    }
    return 0;
  }

 private:
  void SetShown(bool shown, const char* trace) {
    {
      std::lock_guard lock(mutex_);
      if (destroyed_) return;
      shown_ = shown;
    }
    TracePlatform(trace + std::string(KindName(kind_)));
    core_->Changed();
  }
  void MarkLoaded(std::string response) {
    std::lock_guard lock(mutex_);
    loaded_ = true;
    response_ = std::move(response);
    core_->Changed();
  }
  void Complete(const Outcome& outcome) {
    {
      std::lock_guard lock(mutex_);
      // Counted down even for a destroyed banner, before the early return that keeps it from
      // raising events.
      --loading_;
      if (destroyed_) return;
    }
    if (outcome.kind == Outcome::Fill) {
      MarkLoaded(core_->NewResponse(unitId_));
      // Raised with `mutex_` released, so a handler may call back into the banner, for example to
      // load again or destroy it.
      OnBannerAdLoaded.Raise();
    } else {
      OnBannerAdLoadFailed.Raise(AdError{outcome.error});
    }
  }

  std::shared_ptr<SimulatedNetwork::Core> core_;
  AdKind kind_;
  std::string unitId_;
  AdSize size_;
  AdPosition position_;
  mutable std::mutex mutex_;
  bool destroyed_ = false;
  bool loaded_ = false;
  // Starts true, so a banner appears by itself once loaded, without a call to Show.
  bool shown_ = true;
  int loading_ = 0;
  std::optional<std::string> response_;
};

// What the interstitial and the rewarded ad share: one showing, then spent.
class SimFullScreen {
 public:
  SimFullScreen(std::shared_ptr<SimulatedNetwork::Core> core, AdKind kind, FullScreenAd& events, std::string response)
      : core_(std::move(core)), kind_(kind), events_(events), response_(std::move(response)) {}
  virtual ~SimFullScreen() = default;

  AdKind Kind() const { return kind_; }
  bool CanShow() const {
    std::lock_guard lock(mutex_);
    return !destroyed_ && !shown_;
  }
  void DestroyAd() {
    {
      std::lock_guard lock(mutex_);
      if (destroyed_) return;
      destroyed_ = true;
    }
    TracePlatform("ads destroy " + std::string(KindName(kind_)));
    core_->Changed();
  }
  AdState StateOf() const {
    std::lock_guard lock(mutex_);
    // There is no Loading state here: the object is only created when its load has been filled.
    return destroyed_ ? AdState::Destroyed : AdState::Live;
  }
  // Needs no lock, as the response is set in the constructor and not changed afterwards.
  std::optional<std::string> Response() const { return response_; }

  // Starts a showing; false when the ad cannot be shown.
  bool BeginShow(std::function<void(Reward)> onReward, const std::shared_ptr<SimFullScreen>& self) {
    {
      std::lock_guard lock(mutex_);
      // Checked and set under one lock, so of two simultaneous calls only one starts a showing.
      // `shown_` is never cleared, which is what makes the ad good for one showing.
      if (destroyed_ || shown_) return false;
      shown_ = true;
      onReward_ = std::move(onReward);
    }
    {
      std::lock_guard lock(core_->mutex);
      core_->showing = self;
    }
    TracePlatform("ads show " + std::string(KindName(kind_)));
    core_->Changed();
    // In the window the ad opens by itself; a script raises what it wants to see. A recorded
    // window opens it after the frame, where the recording's line for it acts in a replay.
    if (core_->opensByItself) {
      // Holds the ad through `self`, so it survives until it has opened. Each event is reported to
      // the action sink just before its handlers run.
      auto open = [self] {
        self->core_->ActedEvent(self->Kind(), EventKind::Opened);
        self->events_.OnAdFullScreenContentOpened.Raise();
        self->core_->ActedEvent(self->Kind(), EventKind::Impression);
        self->events_.OnAdImpressionRecorded.Raise();
      };
      if (core_->clock == SimulatedNetwork::Clock::Script) {
        std::lock_guard lock(core_->mutex);
        core_->afterAdvance.push_back(std::move(open));
      } else {
        core_->Post(0, std::move(open));
      }
    }
    return true;
  }
  void EndShow() {
    {
      std::lock_guard lock(core_->mutex);
      // Clears the slot only if this ad holds it, so closing an older ad does not take a newer one
      // off the screen.
      if (core_->showing.lock().get() == this) core_->showing.reset();
    }
    core_->Changed();
  }
  bool Live() const {
    std::lock_guard lock(mutex_);
    return !destroyed_;
  }
  bool GrantReward(const Reward& reward) {
    std::function<void(Reward)> cb;
    {
      std::lock_guard lock(mutex_);
      if (destroyed_) return false;
      // Taken out as it is read, so a showing pays at most once and a second grant returns false.
      // The callback then runs outside the lock and may use the ad.
      cb = std::exchange(onReward_, nullptr);
    }
    if (!cb) return false;
    cb(reward);
    return true;
  }

  size_t Raise(const NetworkEvent& e) {
    if (!Live()) return 0;
    switch (e.kind) {
      case EventKind::Loaded:
      case EventKind::Failed: return 0;
      case EventKind::Paid: return events_.OnAdPaid.Raise(e.value);
      case EventKind::Impression: return events_.OnAdImpressionRecorded.Raise();
      case EventKind::Clicked: return events_.OnAdClicked.Raise();
      case EventKind::Opened: return events_.OnAdFullScreenContentOpened.Raise();
      // The showing ends before the handlers run, so a handler that asks what is showing no longer
      // finds this ad.
      case EventKind::Closed: EndShow(); return events_.OnAdFullScreenContentClosed.Raise();
      case EventKind::FailedToOpen: EndShow(); return events_.OnAdFullScreenContentFailed.Raise(AdError{e.text});
    }
    return 0;
  }

 private:
  std::shared_ptr<SimulatedNetwork::Core> core_;
  AdKind kind_;
  FullScreenAd& events_;
  std::optional<std::string> response_;
  mutable std::mutex mutex_;
  bool destroyed_ = false;
  bool shown_ = false;
  std::function<void(Reward)> onReward_;
};

namespace {

// Joins the public ad interface to the shared showing logic. InterstitialAd stands first among the
// bases, so its events are already constructed when `*this` is passed to SimFullScreen.
class SimInterstitial final : public InterstitialAd,
                              public SimFullScreen,
                              public std::enable_shared_from_this<SimInterstitial> {
 public:
  SimInterstitial(std::shared_ptr<SimulatedNetwork::Core> core, std::string response)
      : SimFullScreen(std::move(core), AdKind::Interstitial, *this, std::move(response)) {}
  bool CanShowAd() const override { return CanShow(); }
  void Destroy() override { DestroyAd(); }
  std::optional<std::string> GetResponseInfo() const override { return Response(); }
  AdState State() const override { return StateOf(); }
  // Shares ownership with the whole ad while pointing at its SimFullScreen part, the type that
  // Core refers to.
  void Show() override { BeginShow(nullptr, std::shared_ptr<SimFullScreen>(shared_from_this(), this)); }
};

class SimRewarded final : public RewardedAd, public SimFullScreen, public std::enable_shared_from_this<SimRewarded> {
 public:
  SimRewarded(std::shared_ptr<SimulatedNetwork::Core> core, std::string response)
      : SimFullScreen(std::move(core), AdKind::Rewarded, *this, std::move(response)) {}
  bool CanShowAd() const override { return CanShow(); }
  void Destroy() override { DestroyAd(); }
  std::optional<std::string> GetResponseInfo() const override { return Response(); }
  AdState State() const override { return StateOf(); }
  void Show(std::function<void(Reward)> onReward) override {
    BeginShow(std::move(onReward), std::shared_ptr<SimFullScreen>(shared_from_this(), this));
  }
};

// Loads an interstitial or a rewarded ad: the outcome is fixed now, and the ad is built on the
// network's thread when the latency is over. `onLoaded` must hold a function, as it is called
// without a check.
template <class Sim, class Ad>
void LoadFullScreen(const std::shared_ptr<SimulatedNetwork::Core>& core, AdKind kind, const std::string& unitId,
                    const AdRequest& request, LoadCompletion<Ad> onLoaded) {
  TracePlatform("ads load " + std::string(KindName(kind)) + " " + unitId + ExtrasText(request));
  Outcome outcome = core->TakeOutcome(true);
  core->Post(core->Latency(), [core, kind, unitId, outcome, onLoaded = std::move(onLoaded)] {
    switch (outcome.kind) {
      case Outcome::Fail: onLoaded(nullptr, AdError{outcome.error}); return;
      case Outcome::Empty: onLoaded(nullptr, std::nullopt); return;
      case Outcome::Fill: break;
    }
    auto ad = std::make_shared<Sim>(core, core->NewResponse(unitId));
    {
      std::lock_guard lock(core->mutex);
      // Registered before the completion runs, so a Raise made from inside it already reaches the
      // new ad. If the completion keeps no reference, the ad goes away with the task.
      core->newestFull[kind == AdKind::Interstitial ? 0 : 1] = std::shared_ptr<SimFullScreen>(ad, ad.get());
    }
    onLoaded(ad, std::nullopt);
  });
}

// The position decides before the size: 300x250 at the top is still BannerTop, at the bottom it is
// BannerRect, and any other size there is BannerBottom.
AdKind BannerKind(AdSize size, AdPosition position) {
  if (position == AdPosition::Top) return AdKind::BannerTop;
  return size == AdSize::MediumRectangle() ? AdKind::BannerRect : AdKind::BannerBottom;
}

}  // namespace

SimulatedNetwork::SimulatedNetwork(Clock clock, std::string appId) : core_(std::make_shared<Core>()) {
  // The clock is read without a lock later on, so it has to be set before the worker starts.
  core_->clock = clock;
  core_->opensByItself = clock == Clock::Real;
  core_->appId = std::move(appId);
#ifndef ZORVIK_NO_THREADS
  // A raw pointer is enough, because the destructor joins the worker before it lets go of the
  // core.
  core_->worker = std::thread([core = core_.get()] { core->Run(); });
#endif
}

#ifdef ZORVIK_NO_THREADS
// Stands in for the worker where there are no threads: runs on the caller's thread whatever is
// due. Work that a task posts without delay is run in the same call.
void SimulatedNetwork::RunDue() {
  std::unique_lock lock(core_->mutex);
  while (!core_->stop && core_->DueLocked()) {
    auto node = core_->tasks.extract(core_->tasks.begin());
    lock.unlock();
    node.mapped()();
    node = {};
    lock.lock();
  }
}
#endif

SimulatedNetwork::~SimulatedNetwork() {
  {
    std::lock_guard lock(core_->mutex);
    core_->stop = true;
  }
  core_->wake.notify_all();
  if (core_->worker.joinable()) core_->worker.join();
  // The pending tasks hold ads that hold the core.
  std::multimap<std::pair<double, uint64_t>, std::function<void()>> left;
  {
    // Swapped out rather than cleared here, so that the tasks, and the ads they hold, are
    // destroyed after the lock is released. Left in place they would form a cycle, core to task to
    // ad to core, and none would be freed.
    std::lock_guard lock(core_->mutex);
    left.swap(core_->tasks);
  }
}

const std::string& SimulatedNetwork::AppId() const { return core_->appId; }

void SimulatedNetwork::SetWake(std::function<void()> wake) {
  std::lock_guard lock(core_->onChangeMutex);
  core_->onChange = std::move(wake);
}

// The completion is queued and runs on the network's thread, not inside this call; an empty one is
// allowed.
void SimulatedNetwork::Initialize(std::function<void()> onComplete) {
  TracePlatform("ads init");
  if (onComplete) core_->Post(0, std::move(onComplete));
}

std::shared_ptr<BannerView> SimulatedNetwork::CreateBannerView(const std::string& adUnitId, AdSize size,
                                                               AdPosition position) {
  AdKind kind = BannerKind(size, position);
  auto banner = std::make_shared<SimBanner>(core_, kind, adUnitId, size, position);
  std::lock_guard lock(core_->mutex);
  core_->newestBanner[static_cast<int>(kind)] = banner;
  // Drops entries of banners that are gone, so the list does not grow with every banner ever made.
  std::erase_if(core_->banners, [](const std::weak_ptr<SimBanner>& b) { return b.expired(); });
  core_->banners.push_back(banner);
  return banner;
}

void SimulatedNetwork::LoadInterstitial(const std::string& adUnitId, const AdRequest& request,
                                        LoadCompletion<InterstitialAd> onLoaded) {
  LoadFullScreen<SimInterstitial>(core_, AdKind::Interstitial, adUnitId, request, std::move(onLoaded));
}

void SimulatedNetwork::LoadRewarded(const std::string& adUnitId, const AdRequest& request,
                                    LoadCompletion<RewardedAd> onLoaded) {
  LoadFullScreen<SimRewarded>(core_, AdKind::Rewarded, adUnitId, request, std::move(onLoaded));
}

void SimulatedNetwork::SetFill(bool on) {
  std::lock_guard lock(core_->mutex);
  core_->fill = on;
}

// Applies to one load of either sort, banner or full-screen; a second call before that load
// replaces the text.
void SimulatedNetwork::FailNext(std::string error) {
  std::lock_guard lock(core_->mutex);
  core_->failNext = std::move(error);
}

void SimulatedNetwork::EmptyNext() {
  std::lock_guard lock(core_->mutex);
  core_->emptyNext = true;
}

void SimulatedNetwork::SetLatency(int milliseconds) {
  std::lock_guard lock(core_->mutex);
  core_->latencyMs = milliseconds;
}

// Moves script time forward and blocks until the due work is done; an earlier time leaves the
// clock as it is. It must not be called from a task, since the worker would then wait for itself.
void SimulatedNetwork::AdvanceTo(double seconds) {
  std::unique_lock lock(core_->mutex);
  if (seconds > core_->scriptNow) core_->scriptNow = seconds;
  core_->wake.notify_all();
  core_->WaitIdle(lock);
  if (core_->afterAdvance.empty()) return;
  // Minus infinity makes the work due at once and ahead of timed tasks, with `seq` keeping its
  // order. The list is emptied first, so work added while these run waits for the next AdvanceTo.
  for (auto& work : std::exchange(core_->afterAdvance, {}))
    core_->tasks.emplace(std::make_pair(-std::numeric_limits<double>::infinity(), core_->seq++), std::move(work));
  core_->wake.notify_all();
  core_->WaitIdle(lock);
}

void SimulatedNetwork::AfterNextAdvance(std::function<void()> work) {
  if (core_->clock == Clock::Real) {
    core_->Post(0, std::move(work));
    return;
  }
  std::lock_guard lock(core_->mutex);
  core_->afterAdvance.push_back(std::move(work));
}

// On the script clock this returns only after the work has run, so it must not be called from the
// network's own thread. On the real clock it only queues the work and returns.
void SimulatedNetwork::OnNetworkThread(std::function<void()> work) {
  if (core_->clock == Clock::Real) {
    core_->Post(0, std::move(work));
    return;
  }
  std::unique_lock lock(core_->mutex);
  core_->tasks.emplace(std::make_pair(-std::numeric_limits<double>::infinity(), core_->seq++), std::move(work));
  core_->wake.notify_all();
  core_->WaitIdle(lock);
}

void SimulatedNetwork::SetActionSink(std::function<void(const Action&)> sink) {
  std::lock_guard lock(core_->onChangeMutex);
  core_->onAction = std::move(sink);
}

void SimulatedNetwork::SetOpensByItself(bool on) { core_->opensByItself = on; }

// Reports the action to the sink first, even if no ad is there to receive it. The result is true
// only if at least one handler ran.
bool SimulatedNetwork::Raise(AdKind kind, const NetworkEvent& event) {
  Action acted;
  acted.kind = kind;
  acted.event = event;
  core_->Acted(acted);
  std::shared_ptr<SimBanner> banner;
  std::shared_ptr<SimFullScreen> full;
  {
    std::lock_guard lock(core_->mutex);
    if (kind == AdKind::Interstitial || kind == AdKind::Rewarded)
      full = core_->newestFull[kind == AdKind::Interstitial ? 0 : 1].lock();
    else
      banner = core_->newestBanner[static_cast<int>(kind)].lock();
  }
  // The core's lock is released by now, so handlers may load, create or show ads.
  if (banner) return banner->Raise(event) > 0;
  if (full) return full->Raise(event) > 0;
  return false;
}

// Returns whether an ad was on the screen, even if that ad had been destroyed and so raised no
// event.
bool SimulatedNetwork::CloseShowing() {
  Action acted;
  acted.what = Action::What::Close;
  core_->Acted(acted);
  std::shared_ptr<SimFullScreen> ad;
  {
    std::lock_guard lock(core_->mutex);
    ad = core_->showing.lock();
  }
  if (!ad) return false;
  // Called here because Raise returns early for a destroyed ad, before its own EndShow, and the ad
  // would stay in the showing slot.
  ad->EndShow();
  NetworkEvent closed;
  closed.kind = EventKind::Closed;
  ad->Raise(closed);  // a destroyed ad leaves the screen without a word
  return true;
}

bool SimulatedNetwork::RewardShowing(const Reward& reward) {
  Action acted;
  acted.what = Action::What::Reward;
  acted.reward = reward;
  core_->Acted(acted);
  std::shared_ptr<SimFullScreen> ad;
  {
    std::lock_guard lock(core_->mutex);
    ad = core_->showing.lock();
  }
  // An interstitial on the screen, a destroyed ad or one already rewarded gives false. The reward
  // callback runs on the calling thread.
  return ad && ad->Kind() == AdKind::Rewarded && ad->GrantReward(reward);
}

// Takes strong references under the core's lock and asks each banner only after releasing it, so
// the two locks are not nested. The result keeps the order of creation.
std::vector<SimulatedNetwork::BannerOnScreen> SimulatedNetwork::VisibleBanners() const {
  std::vector<std::shared_ptr<SimBanner>> all;
  {
    std::lock_guard lock(core_->mutex);
    for (auto& w : core_->banners)
      if (auto b = w.lock()) all.push_back(std::move(b));
  }
  std::vector<BannerOnScreen> out;
  for (auto& b : all)
    if (b->Visible()) out.push_back({b->Kind(), b->Size(), b->Position()});
  return out;
}

std::optional<AdKind> SimulatedNetwork::Showing() const {
  std::shared_ptr<SimFullScreen> ad;
  {
    std::lock_guard lock(core_->mutex);
    ad = core_->showing.lock();
  }
  if (!ad) return std::nullopt;
  return ad->Kind();
}

uint64_t SimulatedNetwork::Generation() const { return core_->generation.load(); }

}  // namespace zk::ads
