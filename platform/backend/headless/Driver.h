#pragma once
#include <cstdio>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/SimulatedNetwork.h"
#include "platform/android/PermissionBridge.h"
#include "platform/audio/Audio.h"
#include "platform/backend/Launch.h"
#include "platform/backend/headless/HeadlessServices.h"
#include "platform/backend/headless/Script.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/SoftwareCameras.h"
#include "platform/screenshot/ScreenshotPackage.h"

namespace zk {

// A device's language unset is English here, its network a LAN, its clock the real one.
struct HeadlessConfig {
  LaunchSettings launch;
  DeviceProfile device;
};

// Runs the game with no window from a script of commands; see docs/driver.md.
class Driver {
 public:
  Driver(HeadlessConfig config, std::FILE* out, std::ostream& err);
  ~Driver();
  // Returns the exit code: 0 when the script ran to its end, 2 on a bad line (reason on stderr).
  int Run(ScriptReader& script);

 private:
  // What a script line leaves the run to do.
  enum class LineStep { Next, End, Stop };
  LineStep ReadLine(ScriptReader& script, std::string& line, long long lineNo);
  LineStep RunLine(const std::string& line, long long lineNo, bool& launched);
  void Launch();
  void FitCanvas();
  bool TryLaunch();  // false, with the reason on standard error, when the launch options fail
  void Shutdown();
  void Execute(const std::vector<std::string>& words);
  void RunFrames(long long count);
  void HandleQuitRequest();
  void Call(const std::vector<std::string>& words);
  void Press(const std::string& objectName);
  void Select(const std::string& which);
  void Touch(const std::vector<std::string>& words);
  void SetCommand(const std::vector<std::string>& words);
  void Ads(const std::vector<std::string>& words);
  void Dump(const std::string& prefix);
  void Pointer(const std::vector<std::string>& words);
  void Dispatch(InputEvent e);
  void Screen(const std::string& size);
  // Lines before the first command: a recording's launch options and starting preferences, and
  // how the ad network answers.
  bool Preamble(const std::vector<std::string>& words);
  Engine& GetEngine();

  HeadlessConfig config_;
  std::FILE* out_;
  std::ostream& err_;
  TaggedOutput output_;
  HeadlessServices services_;
  NullAudioOutput audio_;
  PendingPermissions permissions_;  // the phone's; a desktop grants everything
  LaunchSettings settings_;
  render::SoftwareCameras cameras_;
  ads::SimulatedNetwork network_;  // outlives every launch: loads in flight finish into nothing
  std::unique_ptr<FileScreenshots> screenshots_;
  std::unique_ptr<AppInstance> app_;
  std::optional<std::vector<std::pair<std::string, PrefValue>>> startPrefs_;
  InputFrame nextInput_;
  bool appQuit_ = false;  // the game quit by itself; lines wait for a restart
};

}  // namespace zk
