#pragma once
// Runs the whole program in-process, headless, on a script, and reads what it printed.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/TempFolder.h"

namespace zt {

// A fresh folder that stands in for the player's home; removed afterwards.
class TempHome : public TempFolder {
 public:
  TempHome() : TempFolder("zorvik-test") {}
  std::filesystem::path PrefsFile() const { return Path() / ".config/zorvik/preferences.txt"; }
};

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;

  std::vector<std::string> Lines() const;           // every output line, tags included
  std::vector<std::string> Tagged(char tag) const;  // the lines of one tag, tag and space removed
  std::vector<nlohmann::json> Dumps() const;        // every J line, parsed
  nlohmann::json LastDump() const;                  // the last J line (fails the test if none)
  bool HasLine(const std::string& line) const;      // an exact output line, tag included
  size_t Count(const std::string& line) const;
};

struct RunOptions {
  std::vector<std::string> args;   // extra launch options
  const TempHome* home = nullptr;  // a fresh one when unset
  unsigned long long seed = 1;
};

// zorvik --headless --seed SEED --home HOME ARGS --script - with `script` on standard input.
RunResult RunScript(const std::string& script, const RunOptions& options = {});

// The same with the exact argument list (no --headless or --script added).
RunResult RunArgs(const std::vector<std::string>& args, const std::string& input = "");

}  // namespace zt
