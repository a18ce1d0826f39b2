#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zk {

// A script line that cannot be carried out; the driver stops with exit code 2.
struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Splits a script line on spaces; a word in double quotes may hold spaces and the escapes
// \n, \" and \\. Throws ScriptError on an unterminated quote or an unknown escape.
std::vector<std::string> SplitScriptLine(std::string_view line);

}  // namespace zk
