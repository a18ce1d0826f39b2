#pragma once
#include "platform/backend/Host.h"

namespace zk {

struct DesktopOptions {
  std::string packageId;
};

// Runs the game in a desktop window until it quits. Returns the process exit code; when no
// window can be opened it says why on standard error and returns 1.
int RunDesktop(const LaunchSettings& settings, const DesktopOptions& options);

}  // namespace zk
