#include "tests/engine/EngineHarness.h"

#include <stdlib.h>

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
  std::string tmpl = (std::filesystem::temp_directory_path() / "zorvik-engine-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  folder_ = tmpl;
  prefs_ = std::make_unique<zk::PreferenceStore>(folder_ / "preferences.txt", nullptr);
  engine_ = std::make_unique<zk::Engine>(zk::EngineServices{&app_, &audio_, prefs_.get()}, 7, zk::Vec2{1080, 1920});
}

EngineTest::~EngineTest() {
  engine_.reset();
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

void EngineTest::Load(const std::function<void(zk::Scene&)>& build) {
  engine_->Load([&](zk::Scene& s) {
    if (build) build(s);
  });
}

}  // namespace et
