#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace zk {

// Process-wide tally of work posted for a target: posted = handled + dropped once every queue
// is drained or gone.
struct HandoffTally {
  std::atomic<uint64_t> posted{0}, handled{0}, dropped{0};
};

// Work that arrives on another thread (ad network callbacks) waits here for the frame to run it.
class MainThreadQueue {
 public:
  MainThreadQueue() = default;
  MainThreadQueue(const MainThreadQueue&) = delete;
  MainThreadQueue& operator=(const MainThreadQueue&) = delete;
  ~MainThreadQueue() {
    // Whatever is still waiting when the launch ends never runs.
    for (auto& w : work_)
      if (w.gated) ++Tally().dropped;
  }

  void Post(std::function<void()> work) { Push({std::move(work), {}, false}); }
  // Work for a target that may be gone by the time the frame comes round: then it is dropped.
  void PostFor(std::weak_ptr<const void> target, std::function<void()> work) {
    ++Tally().posted;
    Push({std::move(work), std::move(target), true});
  }
  // Called on the posting thread after each post, under the queue's lock (it must not post):
  // a host that sleeps between frames wakes for the work.
  void SetWake(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
  }
  bool Empty() {
    std::lock_guard lock(mutex_);
    return work_.empty();
  }
  void Drain() {
    std::vector<Item> batch;
    {
      std::lock_guard lock(mutex_);
      batch.swap(work_);
    }
    for (auto& w : batch) {
      if (!w.gated) {
        w.work();
      } else if (w.target.lock()) {
        ++Tally().handled;
        w.work();
      } else {
        ++Tally().dropped;
      }
    }
  }

  static HandoffTally& Tally() {
    static HandoffTally tally;
    return tally;
  }

 private:
  struct Item {
    std::function<void()> work;
    std::weak_ptr<const void> target;
    bool gated;
  };
  void Push(Item item) {
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(item));
    if (wake_) wake_();
  }
  std::mutex mutex_;
  std::vector<Item> work_;
  std::function<void()> wake_;
};

// Turns a handler into one that may be called on any thread and runs on the main thread, in
// the frame after the call, while the Handoff that made it still exists.
class Handoff {
 public:
  explicit Handoff(const std::shared_ptr<MainThreadQueue>& queue) : queue_(queue), alive_(std::make_shared<char>(0)) {}
  Handoff(const Handoff&) = delete;
  Handoff& operator=(const Handoff&) = delete;

  template <class... A>
  std::function<void(A...)> operator()(std::function<void(A...)> handler) const {
    return [queue = queue_, alive = std::weak_ptr<const void>(alive_), handler = std::move(handler)](A... args) {
      auto q = queue.lock();
      if (!q) {
        ++MainThreadQueue::Tally().posted;
        ++MainThreadQueue::Tally().dropped;
        return;
      }
      q->PostFor(alive, [handler, args...] { handler(args...); });
    };
  }

 private:
  std::weak_ptr<MainThreadQueue> queue_;
  std::shared_ptr<char> alive_;
};

}  // namespace zk
