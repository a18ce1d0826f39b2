#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/Host.h"
#include "platform/services/AppServices.h"

namespace zk {

struct DesktopOptions {
  std::string packageId;
  // Fills the clips with their samples; run off the main thread once audio is open, so the
  // window shows at once and nothing is made when no sound can be heard.
  std::function<void()> prepareSounds = {};
  // What the machine reports unless these say otherwise (the launch options).
  std::optional<std::string> deviceLanguage = {};
  std::optional<Reachability> network = {};
  // The phone simulated in the window: its permission dialog shows, asked for real.
  bool android = false;
  int sdk = 30;
  std::vector<std::string> grants = {};
};

// Runs the game in a desktop window until it quits. Returns the process exit code; when no
// window can be opened it says why on standard error and returns 1.
int RunDesktop(const LaunchSettings& settings, const DesktopOptions& options);

}  // namespace zk
