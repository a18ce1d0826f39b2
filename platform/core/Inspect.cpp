/*
 * Turns text into an int, float or bool and returns whether the whole text was such a value;
 * surrounding spaces and empty text are refused.
 */
#include "platform/core/Inspect.h"

#include <charconv>
#include <cmath>

namespace zk {

bool ParseInt(std::string_view text, int& out) {
  // from_chars takes a minus but no plus, so one plus is stripped here.
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-')) return false;  // "+-5"
  }
  auto res = std::from_chars(text.data(), text.data() + text.size(), out);
  // The end pointer tells a full match: "12a" stops at the a and is refused.
  return res.ec == std::errc{} && res.ptr == text.data() + text.size() && !text.empty();
}

bool ParseFloat(std::string_view text, float& out) {
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-')) return false;  // "+-5"
  }
  // Parsed into a local first, so a refused text leaves `out` as it was.
  float v = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  // nan and inf are no values a game takes, and they break what is computed from them.
  if (res.ec != std::errc{} || res.ptr != text.data() + text.size() || text.empty() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool ParseBool(std::string_view text, bool& out) {
  if (text == "true")
    out = true;
  else if (text == "false")
    out = false;
  else
    return false;
  return true;
}

}  // namespace zk
