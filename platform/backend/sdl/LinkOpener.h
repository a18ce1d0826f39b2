#pragma once
// Opens links in the user's browser: the store page and a shared result go through here. The
// link is one argument of the opener program, never part of a shell command line; the program's
// own output goes nowhere. A link it could not open is kept for the window to tell the player.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zk {

class LinkOpener {
 public:
  explicit LinkOpener(std::string program = "xdg-open");
  // Starts the program and returns at once; its exit status is read on a thread of its own.
  void Open(const std::string& url);
  // Links that could not be opened since the last call: the program is missing or failed.
  std::vector<std::string> TakeFailures();
  // Called (on any thread) when a failure is kept: a window asleep between frames wakes to tell it.
  void SetWake(std::function<void()> wake) {
    std::lock_guard lock(failures_->mutex);
    failures_->wake = std::move(wake);
  }

 private:
  struct Failures {
    std::mutex mutex;
    std::vector<std::string> urls;
    std::function<void()> wake;
  };
  std::string program_;
  std::shared_ptr<Failures> failures_ = std::make_shared<Failures>();
};

}  // namespace zk
