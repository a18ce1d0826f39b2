#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/PreferenceStore.h"
#include "tests/support/TempFolder.h"

namespace zk::test {

using TempFolder = zt::TempFolder;

// Collects the store's error lines.
struct ErrorLog {
  std::vector<std::string> lines;
  PreferenceStore::ErrorSink Sink() {
    return [this](const std::string& line) { lines.push_back(line); };
  }
};

std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);
// Sorted file names in `folder`.
std::vector<std::string> FolderNames(const std::filesystem::path& folder);
// Names in `folder` that start with `prefix`.
std::vector<std::string> NamesStartingWith(const std::filesystem::path& folder, const std::string& prefix);
bool SameBits(float a, float b);
// Equal entries, floats compared bit for bit.
bool SameEntries(const std::vector<std::pair<std::string, PrefValue>>& a,
                 const std::vector<std::pair<std::string, PrefValue>>& b);

}  // namespace zk::test
