// Ad network callbacks from many threads while the game runs: each one runs once on the main
// thread, or is dropped because what it was for is gone; the ThreadSanitizer build checks the rest.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Assets/Scripts/AdManager.h"
#include "platform/base/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "tests/support/GameFixture.h"

namespace {

using zk::ads::AdKind;

// Every line with the thread that wrote it.
class ThreadedLines final : public zk::LogSink {
 public:
  void Debug(std::string_view line) override { Keep(line); }
  void Error(std::string_view line) override { Keep(line); }
  void Platform(std::string_view) override {}
  struct Entry {
    std::thread::id thread;
    std::string line;
  };
  std::vector<Entry> Take() {
    std::lock_guard lock(mutex_);
    return std::move(entries_);
  }

 private:
  void Keep(std::string_view line) {
    std::lock_guard lock(mutex_);
    entries_.push_back({std::this_thread::get_id(), std::string(line)});
  }
  std::mutex mutex_;
  std::vector<Entry> entries_;
};

constexpr int kThreads = 4;
constexpr int kCallbacksPerThread = 10000;
const AdKind kKinds[] = {AdKind::BannerBottom, AdKind::Interstitial, AdKind::Rewarded};

// A paid event whose value names the thread and the callback; the currency says which one it is.
zk::ads::NetworkEvent Paid(int64_t id) {
  zk::ads::NetworkEvent e;
  e.kind = zk::ads::EventKind::Paid;
  e.value = {id, "ID"};
  return e;
}

// The id of a paid line ("... paid 3000017 ID."), or -1.
int64_t PaidId(const std::string& line) {
  size_t at = line.find(" paid ");
  if (at == std::string::npos || !line.ends_with(" ID.")) return -1;
  return std::stoll(line.substr(at + 6));
}

TEST(AdThreads, CallbacksFromFourNetworkThreadsRunOnTheMainThreadOnceOrAreDropped) {
  const auto& tally = zk::MainThreadQueue::Tally();
  const uint64_t posted0 = tally.posted, handled0 = tally.handled, dropped0 = tally.dropped;
  ThreadedLines lines;
  std::set<int64_t> accepted;    // raised while the game ran: each must be logged once
  std::set<int64_t> leftBehind;  // raised just before a restart: none may be logged
  const std::thread::id mainThread = std::this_thread::get_id();
  {
    zt::GameFixture game;
    zt::GameFixture* g = &game;
    zk::LogSink* fixtureSink = zk::CurrentLogSink();
    zk::SetLogSink(&lines);
    game.Wait(0.2);  // the scene's banner, interstitial and rewarded ad are in

    // The threads keep pace with the frames, so that their callbacks meet every kind of frame.
    constexpr int kFrames = 240;
    std::atomic<int> frames{0};
    std::atomic<int> running{kThreads};
    std::vector<std::vector<int64_t>> taken(kThreads);
    std::vector<std::thread> network;
    for (int t = 0; t < kThreads; ++t)
      network.emplace_back([&, t] {
        for (int i = 0; i < kCallbacksPerThread; ++i) {
          int64_t id = int64_t{t + 1} * 1000000 + i;
          if (g->Network().Raise(kKinds[i % 3], Paid(id))) taken[static_cast<size_t>(t)].push_back(id);
          while (frames.load() < i * kFrames / kCallbacksPerThread) std::this_thread::yield();
        }
        --running;
      });

    // The frame loop meanwhile: show attempts, closes, scene reloads, ad-free on and off.
    for (int frame = 0; running > 0 || frame < 10; ++frame) {
      AdManager* ads = AdManager::instance();
      ASSERT_NE(ads, nullptr);
      if (frame % 3 == 0) ads->ShowAdMobInterstitial();
      if (frame % 5 == 0) ads->LoadRewardedAd(frame);
      if (frame % 4 == 2) game.Network().OnNetworkThread([&] { game.Network().CloseShowing(); });
      if (frame % 17 == 0) ads->setAdFree();
      if (frame % 17 == 8) {
        ads->cancelAdFree();
        ads->RequestBannerBottom();
      }
      if (frame % 29 == 28) game.ReloadScene();
      game.Frames(1);
      ++frames;
    }
    EXPECT_GE(frames.load(), kFrames);
    for (auto& th : network) th.join();
    game.Frames(3);
    for (auto& ids : taken) accepted.insert(ids.begin(), ids.end());
    // How many land on a live ad depends on how the threads and frames share the processors (on
    // two crowded cores about a quarter): enough that callbacks met every kind of frame.
    ASSERT_GT(accepted.size(), size_t{kCallbacksPerThread} / 10) << "the threads must have reached live ads";

    // Callbacks still waiting when the launch goes are dropped, never run by the next one.
    for (int i = 0; i < 300; ++i) {
      int64_t id = 9000000 + i;
      if (game.Network().Raise(kKinds[i % 3], Paid(id))) leftBehind.insert(id);
    }
    ASSERT_FALSE(leftBehind.empty());
    game.Restart();
    game.Frames(3);
    zk::SetLogSink(fixtureSink);
  }

  std::multiset<int64_t> logged;
  for (const auto& e : lines.Take()) {
    int64_t id = PaidId(e.line);
    if (id < 0) continue;
    EXPECT_EQ(e.thread, mainThread) << e.line;
    logged.insert(id);
  }
  for (int64_t id : accepted) EXPECT_EQ(logged.count(id), 1u) << "callback " << id;
  for (int64_t id : leftBehind) EXPECT_EQ(logged.count(id), 0u) << "callback " << id << " outlived its target";
  EXPECT_EQ(logged.size(), accepted.size()) << "a line for a callback that was never accepted";
  uint64_t posted = tally.posted - posted0, handled = tally.handled - handled0, dropped = tally.dropped - dropped0;
  EXPECT_EQ(posted, handled + dropped);
  EXPECT_GE(dropped, leftBehind.size());
  EXPECT_GE(handled, accepted.size());
}

}  // namespace
