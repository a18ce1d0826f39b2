#include "platform/core/Json.h"

#include <cmath>
#include <cstdio>

#include "platform/base/Log.h"
#include "platform/core/Utf8.h"

namespace zk::json {

std::string Quote(std::string_view text) {
  std::string clean = utf8::Sanitize(text);
  std::string out = "\"";
  for (char ch : clean) {
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

std::string Number(int value) { return std::to_string(value); }
// JSON has no NaN or infinity; such a value reads as unknown.
std::string Number(float value) { return std::isfinite(value) ? FormatFloat(value) : Null(); }
std::string Bool(bool value) { return value ? "true" : "false"; }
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
    if (!key.starts_with(prefix)) continue;
    if (!first) out += ", ";
    first = false;
    out += json::Quote(key);
    out += ": ";
    out += value;
  }
  return out + "}";
}

}  // namespace zk
