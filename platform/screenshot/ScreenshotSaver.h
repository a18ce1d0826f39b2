#pragma once
// The screenshot package's component in the scene: the album and file name of gallery saves are
// its settings, and every save reports through its two class-wide events, success and error,
// before it returns.
#include <functional>
#include <map>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/screenshot/ScreenshotPackage.h"

namespace zk {

// A class-wide event carrying one message.
class MessageEvent {
 public:
  using Handler = std::function<void(const std::string&)>;
  int Add(Handler h) {
    handlers_[++last_] = std::move(h);
    return last_;
  }
  void Remove(int token) { handlers_.erase(token); }
  void Raise(const std::string& message) {
    auto copy = handlers_;  // a handler may unsubscribe
    for (auto& [token, h] : copy)
      if (handlers_.count(token)) h(message);
  }

 private:
  std::map<int, Handler> handlers_;
  int last_ = 0;
};

class ScreenshotSaver final : public Component {
  ZK_COMPONENT(ScreenshotSaver)
 public:
  static void Reflect(ClassBuilder<ScreenshotSaver>& b);

  static MessageEvent onSuccess;
  static MessageEvent onError;

  // Where a gallery save goes: the album, and the name before the time stamp (the scene's).
  std::string albumName;
  std::string fileName;

  void SaveAtPath(const PixelView& picture, const std::string& path, ImageType type, int quality);
  void SaveToGallery(const PixelView& picture, ImageType type, int quality);
  // The phone's gallery class, told of a new file.
  static void RefreshGallery(const std::string& path);

 private:
  void Report(const SaveReport& report);
};

}  // namespace zk
