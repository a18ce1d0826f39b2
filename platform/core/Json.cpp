/*
 * Builds JSON as plain text: values become JSON fragments, and arrays and the state dump join such
 * fragments without parsing them, so one malformed fragment would spoil the whole output.
 */
#include "platform/core/Json.h"

#include <cmath>

#include "platform/base/Escape.h"
#include "platform/base/Log.h"
#include "platform/core/Utf8.h"

namespace zk::json {

std::string Quote(std::string_view text) {
  std::string out;
  AppendQuoted(out, utf8::Sanitize(text), HexEscape::Unicode);
  return out;
}

std::string Number(int value) { return std::to_string(value); }
// JSON has no NaN or infinity; such a value reads as unknown.
std::string Number(float value) { return std::isfinite(value) ? FormatFloat(value) : Null(); }
std::string Bool(bool value) { return value ? "true" : "false"; }
// Unset and empty stay distinct: nullopt gives null, an empty string gives "".
std::string Text(const std::optional<std::string>& text) { return text ? Quote(*text) : Null(); }

std::string Array(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ", ";
    out += items[i];
  }
  return out + "]";
}

}  // namespace zk::json

namespace zk {

std::string StateDump::ToJson(std::string_view prefix) const {
  std::string out = "{";
  bool first = true;
  for (const auto& [key, value] : entries_) {
    // A plain text comparison: "Board" also lets "Boards.x" through, and an empty prefix passes
    // every key.
    if (!key.starts_with(prefix)) continue;
    if (!first) out += ", ";
    first = false;
    out += json::Quote(key);
    out += ": ";
    // Already JSON, so it goes in as it is; quoting would turn the number 5 into the text "5".
    out += value;
  }
  return out + "}";
}

}  // namespace zk
