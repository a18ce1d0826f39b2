#pragma once
// The real scene on a headless engine, in-process, driven by code: for tests that need many
// runs or many events, where a script through the driver would be too slow.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/MemoryController.h"
#include "Assets/Scripts/SoundManager.h"
#include "platform/ads/SimulatedNetwork.h"
#include "platform/audio/Audio.h"
#include "platform/backend/Launch.h"
#include "platform/backend/headless/HeadlessServices.h"
#include "platform/base/Log.h"
#include "tests/support/TempFolder.h"

namespace zt {

// Keeps the tagged lines ("D ...", "P ...", "E ...") of the launch in memory.
class LineRecorder final : public zk::LogSink {
 public:
  void Debug(std::string_view line) override { Keep('D', line); }
  void Error(std::string_view line) override { Keep('E', line); }
  void Platform(std::string_view line) override { Keep('P', line); }

  std::vector<std::string> lines;
  bool enabled = true;

 private:
  void Keep(char tag, std::string_view line);
  std::mutex mutex_;
};

struct GameOptions {
  uint64_t seed = 1;
  std::vector<std::string> startOrder;  // the scene's order when empty
  std::vector<zk::SceneValue> sceneValues;
  zk::MediaServices media;  // none: nothing is drawn off screen, shared or saved
  zk::Vec2 screen{1080, 1920};
  zk::PermissionBridge* permissions = nullptr;  // none: everything is granted
  bool android = false;                         // the phone's data path and storage
  std::optional<zk::LocalTime> clock;           // the local clock at launch
};

// One at a time: the game's components keep static pointers to their instances.
class GameFixture {
 public:
  explicit GameFixture(const GameOptions& options = {});
  ~GameFixture();
  GameFixture(const GameFixture&) = delete;
  GameFixture& operator=(const GameFixture&) = delete;

  zk::Engine& GetEngine() { return app_->GetEngine(); }
  zk::AppInstance& App() { return *app_; }
  zk::Scene& GetScene() { return GetEngine().GetScene(); }
  GameManager& Game() { return *GameManager::instance; }
  MemoryController& Memory() { return *MemoryController::instance; }
  SoundManager& Sound() { return *SoundManager::instance(); }

  // Frames of 1/60 s, as the driver's `frames`; the first one carries the Back key if asked.
  void Frames(int count, bool escapeFirst = false);
  // As the driver's `wait`: whole frames until `seconds` have passed.
  void Wait(double seconds);
  // Back key down in the next frame, and that frame.
  void BackKey() { Frames(1, true); }

  // As the driver's `press`: false (and "P touch-missed NAME") when the object is not shown.
  bool Press(std::string_view objectName);
  // A touch on a quest card, as the driver's `select`.
  bool Select(zk::SceneObject* card);
  zk::SceneObject* Newest();
  zk::SceneObject* AnyWrong();
  // The quest cards that stay after this frame, in child order (template left out).
  std::vector<zk::SceneObject*> QuestCards();
  // Calls a registered operation by name, public or not, as a scheduled call would.
  void CallOperation(std::string_view component, std::string_view operation);

  // The game quit by itself (Back on the main screen, the quit popup's OK).
  bool QuitRequested() { return GetEngine().QuitRequested(); }
  // Quits and launches again with the same home: a new process state, the same preferences.
  void Restart();
  // The scene is loaded again while the app runs, as the driver's `reload-scene`.
  void ReloadScene() { app_->ReloadScene(); }

  // The ad network behind the launch; its time follows the frames.
  zk::ads::SimulatedNetwork& Network() { return network_; }

  LineRecorder& Recorder() { return recorder_; }
  const std::vector<std::string>& Lines() const { return recorder_.lines; }
  bool HasLine(std::string_view line) const;
  void ClearLines() { recorder_.lines.clear(); }
  const std::filesystem::path& Home() const { return home_.Path(); }
  zk::HeadlessServices& Services() { return services_; }

 private:
  void Launch();

  TempFolder home_;  // runs of many thousand saves: in memory
  zk::LaunchSettings settings_;
  zk::MediaServices media_;
  zk::PermissionBridge* permissions_ = nullptr;
  LineRecorder recorder_;
  zk::LogSink* previousSink_ = nullptr;
  zk::HeadlessServices services_;
  zk::NullAudioOutput audio_;
  zk::ads::SimulatedNetwork network_{zk::ads::SimulatedNetwork::Clock::Script,
                                     "ca-app-pub-0000000000000000~0000000000"};
  std::unique_ptr<zk::AppInstance> app_;
};

}  // namespace zt
