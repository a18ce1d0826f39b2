#pragma once
// The phone's permission dialog in the window: each request that asks for something missing
// shows as a system dialog with Deny and Allow, one at a time.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/android/PermissionBridge.h"
#include "platform/backend/sdl/SystemOverlay.h"

namespace zk {

class OverlayPermissions final : public PendingPermissions {
 public:
  OverlayPermissions(SystemOverlay& overlay, std::string appName, int apiLevel)
      : PendingPermissions(apiLevel), overlay_(overlay), appName_(std::move(appName)) {}

  // The dialog's question for a request, as the phone words it.
  static std::string Question(const std::string& appName, const std::vector<std::string>& permissions);

  // A phone keeps what the player allowed from one start to the next: the permissions allowed
  // in `file` are granted now, and each one allowed later is written there.
  void RememberIn(std::filesystem::path file);
  // What was remembered from earlier starts.
  const std::vector<std::string>& Remembered() const { return remembered_; }

 protected:
  void OnShow(const Request& request) override;

 private:
  void Allowed(const std::vector<std::string>& permissions);
  SystemOverlay& overlay_;
  std::string appName_;
  std::filesystem::path file_;
  std::vector<std::string> remembered_;
};

}  // namespace zk
