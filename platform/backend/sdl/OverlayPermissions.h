#pragma once
// The phone's permission dialog in the window: each request that asks for something missing
// shows as a system dialog with Deny and Allow, one at a time.
#include "platform/android/PermissionBridge.h"
#include "platform/backend/sdl/SystemOverlay.h"

namespace zk {

class OverlayPermissions final : public PendingPermissions {
 public:
  OverlayPermissions(SystemOverlay& overlay, std::string appName, int apiLevel)
      : PendingPermissions(apiLevel), overlay_(overlay), appName_(std::move(appName)) {}

  // The dialog's question for a request, as the phone words it.
  static std::string Question(const std::string& appName, const std::vector<std::string>& permissions);

 protected:
  void OnShow(const Request& request) override;

 private:
  SystemOverlay& overlay_;
  std::string appName_;
};

}  // namespace zk
