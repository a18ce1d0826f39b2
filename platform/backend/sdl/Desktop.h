#pragma once
#include <functional>
#include <string>

#include "platform/backend/Host.h"

namespace zk {

struct DesktopOptions {
  std::string packageId;
  // Fills the clips with their samples; run off the main thread once audio is open, so the
  // window shows at once and nothing is made when no sound can be heard.
  std::function<void()> prepareSounds = {};
};

// Runs the game in a desktop window until it quits. Returns the process exit code; when no
// window can be opened it says why on standard error and returns 1.
int RunDesktop(const LaunchSettings& settings, const DesktopOptions& options);

}  // namespace zk
