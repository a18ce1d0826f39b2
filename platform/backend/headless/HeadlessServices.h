#pragma once
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Log.h"
#include "platform/services/AppServices.h"
#include "platform/services/ScriptClock.h"

namespace zk {

// The words a script and the launch options name the network by: none, lan, mobile.
std::optional<Reachability> NetworkFromWord(std::string_view word);

// The platform as the script and the launch options describe it.
class HeadlessServices final : public AppServices {
 public:
  std::string DeviceLanguage() override { return deviceLanguage; }
  Reachability NetworkReachability() override { return network; }
  std::string PersistentDataPath() override { return persistentDataPath; }
  std::string CachePath() override { return cachePath; }
  LocalTime Now() override;
  void OpenUrl(const std::string&) override {}
  bool IsAndroid() override { return android; }
  std::string PicturesPath() override { return picturesPath; }
  std::filesystem::path HostPath(const std::string& appPath) override;

  std::string deviceLanguage = "English";
  Reachability network = Reachability::ViaLocalAreaNetwork;
  std::string persistentDataPath;
  std::string cachePath;
  std::string picturesPath;
  std::filesystem::path storageRoot;  // where the phone's /storage lies
  bool android = false;
  long long clockStart = 0;  // the local clock at launch, as seconds of a naive calendar
  double scriptSeconds = 0;  // script time since the driver started
};

// Converts between a naive local calendar time and a second count (no time zone involved).

// Every log line and platform call, tagged, in the order they happen, from any thread. Each line
// stays one line (control characters in its text are escaped) and is flushed at once, so a run
// that hangs or is killed still shows what it did.
class TaggedOutput final : public LogSink {
 public:
  explicit TaggedOutput(std::FILE* out) : out_(out) {}
  void Debug(std::string_view line) override { Write('D', line); }
  void Error(std::string_view line) override { Write('E', line); }
  void Platform(std::string_view line) override { Write('P', line); }
  void PlatformPair(std::string_view first, std::string_view second) override;
  void Write(char tag, std::string_view text);
  // A J line: the JSON writer escapes every control character itself.
  void WriteJson(std::string_view json);

 private:
  void WriteLine(char tag, std::string_view text);
  std::mutex mutex_;
  std::FILE* out_;
};

}  // namespace zk
