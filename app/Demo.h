#pragma once
// One seeded run with no window: a player who finds the new picture most of the time, a line per
// step, the grade and score at the end, and a PNG of every screen it passes through, drawn off
// screen by the window's own renderer.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>

#include "platform/backend/Launch.h"

namespace app {

// `launch` as for the window; its paths are replaced by a home of the demo's own unless `home`
// is set. Returns the exit code.
// The device's language, unless `language` names one, comes from the locale.
int RunDemo(zk::LaunchSettings launch, const std::filesystem::path& out, bool ownHome,
            const std::optional<std::string>& language, std::FILE* progress, std::ostream& err);

}  // namespace app
