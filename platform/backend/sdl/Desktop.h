#pragma once
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "platform/backend/Host.h"
#include "platform/services/AppServices.h"

namespace zk {

struct DesktopOptions {
  std::string packageId;
  // Fills the clips with their samples; run off the main thread once audio is open, so the
  // window shows at once and nothing is made when no sound can be heard.
  std::function<void(std::stop_token)> prepareSounds = {};
  // What the machine reports unless these say otherwise (the launch options).
  std::optional<std::string> deviceLanguage = {};
  std::optional<Reachability> network = {};
  // The phone simulated in the window: its permission dialog shows, asked for real.
  bool android = false;
  int sdk = 30;
  std::vector<std::string> grants = {};
  // Write the play to this file as a driver script (see docs/recording.md), opening it with
  // these launch options and those the window finds (language, network, clock, screen).
  std::string record = {};
  // "software", "accelerated", or empty for what suits the machine.
  std::string renderer = {};
  std::vector<std::string> launchWords = {};
};

// Whether a window can open here: a display is named, or SDL is told which video driver to use.
// Asked before SDL starts, so that with no display one line of the game's own says what to do.
bool DisplayAvailable();
// The line that says so, and what runs instead: "no display to open a window on (why): run ...".
std::string NoDisplayLine(const std::string& why);

// Runs the game in a desktop window until it quits. Returns the process exit code; when no
// window can be opened it says why on standard error and returns 2 (no display to be had) or 1.
int RunDesktop(const LaunchSettings& settings, const DesktopOptions& options);

}  // namespace zk
