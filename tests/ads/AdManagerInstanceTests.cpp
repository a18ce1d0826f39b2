// The shared instance accessor on scenes of a test's own, and the hand-over of callbacks to the
// frame when their target goes first.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Assets/Scripts/AdManager.h"
#include "platform/ads/SimulatedNetwork.h"
#include "platform/audio/Audio.h"
#include "platform/backend/headless/HeadlessServices.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/prefs/PreferenceStore.h"
#include "tests/support/GameFixture.h"
#include "tests/support/TempFolder.h"

namespace {

// The first test builds a small engine for each case and checks what AdManager::instance() returns
// and logs with and without an active manager in the scene. Its cases run in order, because the
// third checks that nothing of the second's manager is left behind. The other test sends handlers
// through a Handoff into a MainThreadQueue: a call made on another thread waits there until Drain,
// which runs it on the draining thread unless its Handoff has been destroyed by then.
TEST(AdManagerInstance, WithNoManagerInTheSceneTheAccessorGivesNoneAndSaysSo) {
  zk::Registry::Get().Register<AdManager>();
  struct Case {
    const char* what;
    bool present;
    bool active;
    bool found;
  };
  for (Case c : {Case{"no manager", false, false, false}, Case{"an active one", true, true, true},
                 Case{"none again, after one was there", false, false, false}}) {
    SCOPED_TRACE(c.what);
    zt::TempFolder home;
    zk::HeadlessServices app;
    zk::NullAudioOutput audio;
    zk::PreferenceStore prefs(home / "preferences.txt", [](const std::string& line) { ADD_FAILURE() << line; });
    zk::ads::SimulatedNetwork network(zk::ads::SimulatedNetwork::Clock::Script, "");
    zt::LineRecorder lines;
    // The old sink is put back at the end of the case, since the recorder lives only as long as
    // this pass of the loop.
    zk::LogSink* before = zk::CurrentLogSink();
    zk::SetLogSink(&lines);
    {
      zk::EngineServices services;
      services.app = &app;
      services.audio = &audio;
      services.prefs = &prefs;
      services.ads = &network;
      zk::Engine engine(services, 1, {1080, 1920});
      engine.Load([&](zk::Scene& scene) {
        if (!c.present) return;
        zk::SceneObject& node = scene.CreateObject("AdManager");
        node.AddComponent<AdManager>();
        node.SetActive(c.active);
      });
      // Drops what loading the scene logged, so the comparison below sees only the accessor's own
      // lines.
      lines.lines.clear();
      AdManager* found = AdManager::instance();
      EXPECT_EQ(found != nullptr, c.found);
      EXPECT_EQ(lines.lines, c.found ? std::vector<std::string>{} : std::vector<std::string>{"D no Singleton obj"});
    }
    zk::SetLogSink(before);
  }
}

TEST(Handoff, AHandlerRunsOnceInTheFrameOrNotAtAllWhenItsHandoffIsGone) {
  auto queue = std::make_shared<zk::MainThreadQueue>();
  std::atomic<int> runs{0};
  std::thread::id ranOn;
  auto kept = std::make_unique<zk::Handoff>(queue);
  auto gone = std::make_unique<zk::Handoff>(queue);
  auto keptHandler = (*kept)(std::function<void(int)>([&](int v) {
    runs += v;
    ranOn = std::this_thread::get_id();
  }));
  auto goneHandler = (*gone)(std::function<void(int)>([&](int v) { runs += 1000 * v; }));
  std::thread network([&] {
    keptHandler(1);
    goneHandler(1);
  });
  network.join();
  EXPECT_EQ(runs.load(), 0) << "nothing runs on the calling thread";
  // Destroyed after its handler was called but before the drain, so the waiting call is dropped:
  // runs ends at 1, not 1001.
  gone.reset();
  queue->Drain();
  EXPECT_EQ(runs.load(), 1);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  queue->Drain();
  EXPECT_EQ(runs.load(), 1) << "once only";
  // The queue itself gone: the call goes nowhere.
  queue.reset();
  keptHandler(1);
  EXPECT_EQ(runs.load(), 1);
}

}  // namespace
