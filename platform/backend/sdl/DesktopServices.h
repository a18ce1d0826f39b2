#pragma once
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "platform/backend/Launch.h"
#include "platform/backend/sdl/LinkOpener.h"
#include "platform/base/Log.h"
#include "platform/services/AppServices.h"

namespace zk {

// The real machine: locale, network interfaces, XDG folders, the local clock, xdg-open.
class DesktopServices final : public AppServices {
 public:
  DesktopServices(HostPaths paths, std::string packageId);
  std::string DeviceLanguage() override;
  Reachability NetworkReachability() override;
  std::string PersistentDataPath() override { return paths_.data.string(); }
  std::string CachePath() override { return paths_.cache.string(); }
  std::string PicturesPath() override { return paths_.pictures.string(); }
  LocalTime Now() override;
  void OpenUrl(const std::string& url) override;
  bool IsAndroid() override { return android; }

  std::optional<std::string> deviceLanguage;  // the machine's locale when unset
  std::optional<Reachability> network;        // the machine's interfaces when unset
  bool android = false;
  LinkOpener opener;  // the one way out to the browser
  // A host that is in the browser already opens links its own way (a new tab), never by opener.
  std::function<void(const std::string& url)> openUrl;
  // While recording, the clock is a script's: it starts at the wall's time and moves a frame a
  // frame, as a replay's does.
  std::optional<long long> scriptClockStart;
  double scriptSeconds = 0;

 private:
  HostPaths paths_;
  std::string packageId_;
};

// The debug and error log go to a file below the state folder, and errors to stderr too.
class DesktopLog final : public LogSink {
 public:
  // Errors on stderr start with `app`.
  DesktopLog(const std::filesystem::path& file, std::string app);
  ~DesktopLog() override;
  void Debug(std::string_view line) override { Write("D ", line); }
  void Error(std::string_view line) override;
  void Platform(std::string_view) override {}

 private:
  void Write(const char* tag, std::string_view line);
  std::mutex mutex_;
  std::FILE* file_ = nullptr;
  std::string app_;
};

}  // namespace zk
