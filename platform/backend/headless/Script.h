#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Escape.h"

namespace zk {

// A script line that cannot be carried out; the driver stops with exit code 2.
struct ScriptError : InputError {
  using InputError::InputError;
};

// Splits a script line on spaces; a word in double quotes may hold spaces and the escapes
// \n, \" and \\. Throws ScriptError on an unterminated quote or an unknown escape.
std::vector<std::string> SplitScriptLine(std::string_view line);

}  // namespace zk
