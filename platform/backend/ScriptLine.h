#pragma once
// The script-line format, one home for both ends: the driver reads lines with it and a recording
// writes them with it. Words are split on spaces; a word in double quotes may hold spaces, with
// \n, \" and \\ as escapes.
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Escape.h"
#include "platform/base/Geometry.h"

namespace zk {

// A script line that cannot be carried out; the driver stops with exit code 2.
struct ScriptError : InputError {
  using InputError::InputError;
};

// Throws ScriptError on an unterminated quote or an unknown escape.
std::vector<std::string> SplitScriptLine(std::string_view line);
// A text as one word that SplitScriptLine gives back whole: bare when it can be, else quoted.
std::string ScriptWord(std::string_view text);
// "X,Y" of a point in screen pixels.
std::string ScriptPoint(Vec2 p);

}  // namespace zk
