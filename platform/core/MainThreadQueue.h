#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace zk {

// Work that arrives on another thread (ad network callbacks) waits here for the frame to run it.
class MainThreadQueue {
 public:
  void Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
  }
  void Drain() {
    std::vector<std::function<void()>> batch;
    {
      std::lock_guard lock(mutex_);
      batch.swap(work_);
    }
    for (auto& w : batch) w();
  }

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> work_;
};

}  // namespace zk
