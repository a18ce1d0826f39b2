/*
 * Sets up the engine that the engine tests run in: it registers the probe classes, opens a
 * preference store in the temporary folder, and hands that store with the stub services to a new
 * engine.
 */
#include "tests/engine/EngineHarness.h"

#include <algorithm>

namespace et {

size_t Journal::Count(const std::string& line) const {
  return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

void Probe::Reflect(zk::ClassBuilder<Probe>& b) { b.Operation("Ping", &Probe::Ping).Operation("Pong", &Probe::Pong); }

EngineTest::EngineTest() {
  zk::Registry& r = zk::Registry::Get();
  r.Register<Probe>();
  r.Register<Alpha>();
  r.Register<Beta>();
  r.Register<Gamma>();
  prefs_ = std::make_unique<zk::PreferenceStore>(folder_ / "preferences.txt", nullptr);
  engine_ = std::make_unique<zk::Engine>(zk::EngineServices{&app_, &audio_, prefs_.get()}, 7, zk::Vec2{1080, 1920});
}

// Probes write to the journal by reference, so the engine and its probes go while it still exists.
EngineTest::~EngineTest() { engine_.reset(); }

void EngineTest::Load(const std::function<void(zk::Scene&)>& build) {
  engine_->Load([&](zk::Scene& s) {
    if (build) build(s);
  });
}

zk::Routine WaitThenNote(Probe& p, float seconds, std::string what) {
  co_await zk::WaitForSeconds{seconds};
  p.Note(what);
}

}  // namespace et
