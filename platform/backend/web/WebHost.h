#pragma once
// The game in a browser page: the desktop host's window (SDL's emscripten canvas), stepped by the
// browser's animation frames instead of a loop of our own. Between frames with nothing to show
// the loop is paused, and input or the next due moment resumes it. Files the game writes that
// the page must hand on (the preference file, saved pictures) are passed to the page's script
// after the frame that wrote them. Shares, copies and links go to the browser's own sheet,
// clipboard and tabs.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/backend/sdl/Desktop.h"

namespace zk {

// What the page tells about the browser.
struct PageFacts {
  std::string language;  // navigator.language, as "ko-KR"
  std::string host;      // location.host, where the share link's page is served
};
PageFacts ReadPage();

// A locale name as the environment has it ("ko_KR.UTF-8") from a browser's language tag.
std::string LocaleFromLanguageTag(const std::string& tag);

class WebHost {
 public:
  WebHost(const LaunchSettings& settings, const DesktopOptions& options);
  // Opens the window and the game and hands the loop to the browser; false when it cannot.
  bool Start();
  // Input came, or a due moment: frames run again.
  void Wake();
  // The browser's share sheet failed to open: the game's own shows the share instead.
  void ShareFailed();
  DesktopHost& Host() { return *host_; }

 private:
  static void Tick(void* self);
  void Step();
  void PassFiles();
  void FollowCanvas();

  LaunchSettings settings_;
  DesktopOptions options_;
  std::unique_ptr<DesktopHost> host_;
  bool paused_ = false;
  bool framed_ = false;
  ShareContent lastShare_;
  bool shareFailed_ = false;   // the browser's sheet said so since the last frame
  bool shareRefused_ = false;  // the next share goes to the game's sheet
  std::map<std::filesystem::path, std::filesystem::file_time_type> prefsSeen_;
};

// The host the page's input wakes.
extern WebHost* gHost;

}  // namespace zk
