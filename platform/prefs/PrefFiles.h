#pragma once

// Plain POSIX file chores behind the store: whole-file reads, keeping a bad file
// aside without clobbering an older one, and making the folder chain.

#include <filesystem>
#include <string>
#include <vector>

namespace zk::prefs {

enum class ReadStatus { Ok, Missing, Unreadable };

struct ReadResult {
  ReadStatus status = ReadStatus::Missing;
  std::string bytes;
  std::string problem;  // why it could not be read
};

ReadResult ReadWholeFile(const std::filesystem::path& file);

// Renames `file` to "<file>.damaged-<N>" for the first free N. Returns the new name,
// or an empty path (and `problem`) if it could not.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::string& problem);

// mkdir -p with mode 0700 for the folders it creates; `created` lists them, outermost first.
bool MakeFolders(const std::filesystem::path& folder, std::vector<std::filesystem::path>& created, int& err);

}  // namespace zk::prefs
