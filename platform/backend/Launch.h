#pragma once
// What every backend does to launch the game: find its folders, open the preference store,
// build the engine and the scene with the launch's scene values.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Escape.h"
#include "platform/core/Engine.h"
#include "platform/services/AppServices.h"

namespace zk {

class AppServices;
class AudioOutput;
class PermissionBridge;
class CameraRenderer;
class ScreenshotPackage;
class ShareSheet;
namespace ads {
class AdsSdk;
}
class PreferenceStore;
class Interaction;
class UiFrame;

struct HostPaths {
  std::filesystem::path config;  // preference store
  std::filesystem::path data;    // persistent data
  std::filesystem::path cache;
  std::filesystem::path pictures;  // the user's pictures folder
  std::filesystem::path state;     // the log file
  std::filesystem::path home;      // the user's home, or --home
};

// Who the app is, as its window, its folders and its messages name it: the app says.
struct AppIdentity {
  std::string title;  // the window's title
  std::string name;   // the folder below each XDG folder, the log file, the prefix of messages
};

// "APP: REASON (see APP --help)": a launch option or scene value refused.
std::string OptionErrorLine(const std::string& app, const std::string& reason);

// The app's XDG folders of the real user, or all of them below `home` when one is given.
HostPaths ResolvePaths(const std::filesystem::path& home, const std::string& appName);

// A launch option or scene value that cannot be used; the program stops with exit code 2.
struct LaunchError : InputError {
  using InputError::InputError;
};

struct SceneValue {
  std::string component;
  std::string field;
  std::string value;
};
// Parses "COMPONENT.FIELD=VALUE"; the field must be a registered scene value.
SceneValue ParseSceneValue(const std::string& text);

struct LaunchSettings {
  AppIdentity app;
  uint64_t seed = 0;
  Vec2 screen;  // in pixels
  HostPaths paths;
  std::vector<SceneValue> sceneValues;
  std::vector<std::string> startOrder;
  Engine::SceneBuilder buildScene;
  // Called once the preference store is open, before the scene loads: a replay puts the
  // recorded values in place, a recording notes them.
  std::function<void(PreferenceStore&)> prefsOpened;
  std::string adsAppId;  // the ads SDK's own configuration
};

// The backend's pictures and sharing; any of them may be missing.
struct MediaServices {
  CameraRenderer* cameras = nullptr;
  ShareSheet* shares = nullptr;
  ScreenshotPackage* screenshots = nullptr;
};

// The device a launch plays on, as the launch options give it; what is unset the machine says (a
// window) or the driver's defaults give (headless).
struct DeviceProfile {
  std::optional<std::string> language;  // by its English name
  std::optional<Reachability> network;
  bool android = false;             // the phone simulated: its permission bridge asks, its folders are used
  int sdk = 30;                     // its API level
  std::vector<std::string> grants;  // permissions granted from the start
  std::optional<LocalTime> clock;   // the local clock at start (headless; a window has the real one)
  std::string packageId;
};

// One run of the app, from launch to its quit step.
class AppInstance {
 public:
  // With no permission bridge everything is granted; with no ads SDK the launch has its own
  // simulated network, which stays silent.
  AppInstance(const LaunchSettings& settings, AppServices& services, AudioOutput& audio,
              PermissionBridge* permissions = nullptr, const MediaServices& media = {}, ads::AdsSdk* ads = nullptr);
  ~AppInstance();

  Engine& GetEngine() { return *engine_; }
  // What the frame's pointer and keys reach: the engine's, made anew with the scene.
  Interaction& GetInteraction();
  PreferenceStore& Prefs() { return *prefs_; }
  void ReloadScene();
  void Quit();

 private:
  void ApplySceneValues(Scene& scene) const;
  void NewUi();

  const LaunchSettings& settings_;
  std::unique_ptr<PreferenceStore> prefs_;
  std::unique_ptr<ads::AdsSdk> ownAds_;
  std::unique_ptr<Engine> engine_;
  UiFrame* ui_ = nullptr;  // the engine's
  bool quit_ = false;
};

// The state a driver's `dump` prints: one JSON object, the keys that start with `prefix`.
std::string DumpState(AppInstance& app, const std::string& prefix = "");

}  // namespace zk
