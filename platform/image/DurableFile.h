#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace zk {

class SaveSteps;

// Writes `bytes` to `path` so that the file is either the old one or the whole new one, and on
// disk when this returns: a temporary file beside it, fsync, rename, fsync of the folder. On
// failure the temporary file is removed and `problem` says why. `steps` lets tests fail any step.
bool WriteFileDurably(const std::filesystem::path& path, std::string_view bytes, std::string& problem,
                      SaveSteps* steps = nullptr);

}  // namespace zk
