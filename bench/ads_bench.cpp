// What handing an ad network callback to the frame costs: the post on the network's thread and
// the run in the frame that drains it, and the same through the simulated network's event.
#include <benchmark/benchmark.h>

#include <thread>

#include "platform/ads/SimulatedNetwork.h"
#include "platform/core/MainThreadQueue.h"

namespace {

void BM_HandoffPostAndDrain(benchmark::State& state) {
  auto queue = std::make_shared<zk::MainThreadQueue>();
  zk::Handoff handoff(queue);
  int64_t sum = 0;
  auto handler = handoff(std::function<void(int64_t)>([&](int64_t v) { sum += v; }));
  const int batch = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < batch; ++i) handler(i);
    queue->Drain();
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_HandoffPostAndDrain)->Arg(1)->Arg(100)->Arg(10000);

// Four threads posting while one drains, as the ad network's threads and the frame loop do.
void BM_HandoffFourThreads(benchmark::State& state) {
  auto queue = std::make_shared<zk::MainThreadQueue>();
  zk::Handoff handoff(queue);
  int64_t sum = 0;
  auto handler = handoff(std::function<void(int64_t)>([&](int64_t v) { sum += v; }));
  constexpr int kPerThread = 2500;
  for (auto _ : state) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([&] {
        for (int i = 0; i < kPerThread; ++i) handler(i);
      });
    for (auto& th : threads) th.join();
    queue->Drain();
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * 4 * kPerThread);
}
BENCHMARK(BM_HandoffFourThreads)->UseRealTime();

// One paid event raised on a live banner with a handed-over handler subscribed, then drained.
void BM_BannerEventToFrame(benchmark::State& state) {
  zk::ads::SimulatedNetwork network(zk::ads::SimulatedNetwork::Clock::Script, "");
  auto queue = std::make_shared<zk::MainThreadQueue>();
  zk::Handoff handoff(queue);
  auto banner = network.CreateBannerView("unit", zk::ads::AdSize::Banner(), zk::ads::AdPosition::Top);
  int64_t sum = 0;
  banner->OnAdPaid +=
      handoff(std::function<void(zk::ads::AdValue)>([&](const zk::ads::AdValue& v) { sum += v.Value; }));
  zk::ads::NetworkEvent paid;
  paid.kind = zk::ads::EventKind::Paid;
  paid.value = {1500, "USD"};
  for (auto _ : state) {
    network.Raise(zk::ads::AdKind::BannerTop, paid);
    queue->Drain();
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BannerEventToFrame);

}  // namespace

BENCHMARK_MAIN();
