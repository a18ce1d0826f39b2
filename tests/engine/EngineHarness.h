#pragma once
// Small components that write down what the engine does to them, and an engine to run them in,
// with stub platform services and a preference store in a fresh folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineFacades.h"
#include "platform/core/Registry.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/AppServices.h"
#include "platform/time/Routine.h"
#include "tests/support/TempFolder.h"

namespace et {

struct Journal {
  std::vector<std::string> lines;
  void Add(std::string line) { lines.push_back(std::move(line)); }
  size_t Count(const std::string& line) const;
  bool Has(const std::string& line) const { return Count(line) > 0; }
};

// Records every lifecycle hook as "TAG hook"; a test hangs its own actions on onStart/onUpdate.
class Probe : public zk::Component {
  ZK_COMPONENT(Probe)
 public:
  static void Reflect(zk::ClassBuilder<Probe>& b);
  Probe(Journal& journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}

  void Ping() {
    Note("ping");
    if (onPing) onPing(*this);
  }
  void Pong() { Note("pong"); }
  void Note(const std::string& what) { journal_.Add(tag_ + " " + what); }

  std::function<void(Probe&)> onStart;
  std::function<void(Probe&)> onUpdate;
  std::function<void(Probe&)> onPing;
  int enables = 0;
  int disables = 0;

 private:
  void Awake() override { Note("awake"); }
  void OnEnable() override {
    ++enables;
    Note("enable");
  }
  void Start() override {
    Note("start");
    if (onStart) onStart(*this);
  }
  void Update() override {
    Note("update");
    if (onUpdate) onUpdate(*this);
  }
  void OnDisable() override {
    ++disables;
    Note("disable");
  }
  void OnDestroy() override { Note("destroy"); }

  Journal& journal_;
  std::string tag_;
};

// Three more classes, for the start order by class name.
#define ET_PROBE_CLASS(Name)                        \
  class Name final : public Probe {                 \
    ZK_COMPONENT(Name)                              \
   public:                                          \
    static void Reflect(zk::ClassBuilder<Name>&) {} \
    using Probe::Probe;                             \
  };
ET_PROBE_CLASS(Alpha)
ET_PROBE_CLASS(Beta)
ET_PROBE_CLASS(Gamma)
#undef ET_PROBE_CLASS

class StubServices final : public zk::AppServices {
 public:
  std::string DeviceLanguage() override { return "English"; }
  zk::Reachability NetworkReachability() override { return zk::Reachability::ViaLocalAreaNetwork; }
  std::string PersistentDataPath() override { return "/nonexistent/data"; }
  std::string CachePath() override { return "/nonexistent/cache"; }
  zk::LocalTime Now() override { return {2024, 1, 1, 12, 0, 0}; }
  void OpenUrl(const std::string&) override {}
  bool IsAndroid() override { return false; }
};

// Waits `seconds` of game time, then notes `what`.
zk::Routine WaitThenNote(Probe& p, float seconds, std::string what);

class EngineTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  EngineTest();
  ~EngineTest() override;

  // Builds the scene (components wake and start at the end, as at launch).
  void Load(const std::function<void(zk::Scene&)>& build = {});
  void Frame(zk::InputFrame input = {}) { engine_->Step(kFrame, std::move(input)); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  zk::Engine& GetEngine() { return *engine_; }
  zk::Scene& GetScene() { return engine_->GetScene(); }
  Probe& AddProbe(zk::SceneObject& node, const std::string& tag) { return node.AddComponent<Probe>(journal, tag); }

  Journal journal;

 private:
  zt::TempFolder folder_{"zorvik-engine"};
  StubServices app_;
  zk::NullAudioOutput audio_;
  std::unique_ptr<zk::PreferenceStore> prefs_;
  std::unique_ptr<zk::Engine> engine_;
};

}  // namespace et
