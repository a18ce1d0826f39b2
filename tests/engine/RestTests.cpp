// What a host that sleeps between frames relies on: the engine says how long nothing can happen
// without input, and work posted from another thread wakes the host.
#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/MainThreadQueue.h"
#include "tests/engine/EngineHarness.h"

using et::Probe;
using et::WaitThenNote;
using zk::Routine;

namespace {

Routine NoteEveryFrame(Probe& p) {
  for (;;) {
    co_await zk::WaitForNextFrame{};
    p.Note("frame");
  }
}

class RestTest : public et::EngineTest {
 protected:
  void SetUp() override {
    Load([this](zk::Scene& s) { probe = &AddProbe(s.CreateObject("p"), "p"); });
    Frames(2);  // started, and nothing new to start
  }
  Probe* probe = nullptr;
};

TEST_F(RestTest, TheEngineSaysHowLongNothingCanHappenWithoutInput) {
  struct Case {
    const char* what;
    std::function<void()> set;
    std::optional<double> seconds;  // none: only input can
  };
  const std::vector<Case> cases = {
      {"nothing waits", [] {}, std::nullopt},
      {"a call in 2 s", [this] { probe->Invoke("Ping", 2); }, 2.0},
      {"the sooner of two calls",
       [this] {
         probe->Invoke("Ping", 3);
         probe->Invoke("Pong", 0.5f);
       },
       0.5},
      {"a sequence's wait, game time at half speed",
       [this] {
         GetEngine().Time().timeScale = 0.5f;
         probe->StartRoutine(WaitThenNote(*probe, 0.75f, "late"));
       },
       1.5},
      {"game time halted",
       [this] {
         GetEngine().Time().timeScale = 0;
         probe->Invoke("Ping", 1);
       },
       std::nullopt},
      {"a call due now", [this] { probe->Invoke("Ping", 0); }, 0.0},
      {"a sequence waiting for the next frame", [this] { probe->StartRoutine(NoteEveryFrame(*probe)); }, 0.0},
      {"work posted for the next frame", [this] { GetEngine().Queue().Post([] {}); }, 0.0},
      {"a new component to start", [this] { AddProbe(GetScene().CreateObject("q"), "q"); }, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    std::optional<double> got = GetEngine().NextWorkIn();
    ASSERT_EQ(got.has_value(), c.seconds.has_value());
    if (got) {
      EXPECT_NEAR(*got, *c.seconds, 1e-4);
    }
    // Back to rest for the next case.
    probe->CancelInvoke();
    probe->StopAllRoutines();
    GetEngine().Time().timeScale = 1;
    Frames(3);
    ASSERT_FALSE(GetEngine().NextWorkIn().has_value());
  }
}

TEST_F(RestTest, AHostThatRestsUntilTheNextWorkRunsEveryCallAtItsTime) {
  // One step per rest, of the whole rest and a millisecond: each call runs in the step that
  // reaches its time, none earlier, and game time has moved on by all the rests together.
  std::vector<std::pair<std::string, double>> ran;
  probe->onPing = [&](Probe&) { ran.emplace_back("ping", GetEngine().Time().time); };
  probe->Invoke("Ping", 0.3f);
  probe->StartRoutine([](Probe& p, std::vector<std::pair<std::string, double>>& log, zk::Engine& e) -> Routine {
    co_await zk::WaitForSeconds{1.25f};
    log.emplace_back("sequence", e.Time().time);
    p.Invoke("Ping", 2.0f);  // at 3.25
  }(*probe, ran, GetEngine()));
  const double start = GetEngine().Time().time;
  int steps = 0;
  while (std::optional<double> rest = GetEngine().NextWorkIn()) {
    ASSERT_LT(++steps, 10);
    size_t before = ran.size();
    GetEngine().Step(static_cast<float>(*rest + 0.001));
    EXPECT_EQ(ran.size(), before + 1) << "one thing was due in this step";
  }
  ASSERT_EQ(ran.size(), 3u);
  const std::pair<const char*, double> expected[] = {{"ping", 0.3}, {"sequence", 1.25}, {"ping", 3.25}};
  for (size_t i = 0; i < ran.size(); ++i) {
    EXPECT_EQ(ran[i].first, expected[i].first);
    EXPECT_NEAR(ran[i].second - start, expected[i].second, 0.005) << i;
  }
}

TEST(MainThreadQueueWake, EveryPostFromAnyThreadWakesTheHostUntilTheWakeIsTakenAway) {
  zk::MainThreadQueue queue;
  std::atomic<int> wakes{0}, ran{0};
  queue.SetWake([&] { ++wakes; });
  std::thread other([&] {
    for (int i = 0; i < 5; ++i) queue.Post([&] { ++ran; });
  });
  other.join();
  EXPECT_EQ(wakes.load(), 5);
  EXPECT_FALSE(queue.Empty());
  queue.Drain();
  EXPECT_EQ(ran.load(), 5);
  EXPECT_TRUE(queue.Empty());
  queue.SetWake(nullptr);
  queue.Post([] {});
  EXPECT_EQ(wakes.load(), 5);
}

}  // namespace
