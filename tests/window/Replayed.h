#pragma once
// What a window test reads back from a recording and its replay, and how it finds and clicks the
// game's window.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/Geometry.h"
#include "tests/window/XSession.h"

namespace zt {

std::string ReadAll(const std::filesystem::path& path);
// The tagged lines of a replay (or, with prefix "#", of a recording), the seed's line left out.
std::vector<std::string> Tagged(const std::string& text, const std::string& prefix);
// The last dump of a replay (or, with prefix "#", the window's own in a recording).
std::string LastJson(const std::string& text, const std::string& prefix);
// How many times `what` stands in `text`, not overlapping.
size_t Occurrences(const std::string& text, const std::string& what);

// The id of `pid`'s game window once it shows; empty when it does not in time.
std::string WaitForWindow(const XServer& x, pid_t pid, std::chrono::seconds patience = std::chrono::seconds(20));
// A click at a point of the design canvas (1080 x 1920, from its top left).
void ClickDesign(const XServer& x, const std::string& id, zk::Vec2 design);

}  // namespace zt
