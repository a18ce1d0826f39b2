#pragma once
#include <filesystem>
#include <string>

namespace zk {

enum class Reachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

struct LocalTime {
  int year, month, day, hour, minute, second;
};

// The machine's local clock now.
LocalTime RealLocalTime();

// The operating system as the game sees it. The desktop answers from the real machine; the
// headless backend answers from the launch options and the script.
class AppServices {
 public:
  virtual ~AppServices() = default;
  virtual std::string DeviceLanguage() = 0;  // English name: "Korean", "Japanese", ...
  virtual Reachability NetworkReachability() = 0;
  virtual std::string PersistentDataPath() = 0;
  virtual std::string CachePath() = 0;
  virtual LocalTime Now() = 0;
  virtual void OpenUrl(const std::string& url) = 0;
  virtual bool IsAndroid() = 0;
  // The user's pictures folder.
  virtual std::string PicturesPath() { return {}; }
  // Where a path the app names lies on this machine: a simulated phone keeps its shared
  // storage below the home folder.
  virtual std::filesystem::path HostPath(const std::string& appPath) { return appPath; }
};

}  // namespace zk
