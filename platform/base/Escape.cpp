#include "platform/base/Escape.h"

#include <cstdio>

namespace zk {
namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

void AppendEscaped(std::string& out, char ch) {
  const auto c = static_cast<unsigned char>(ch);
  switch (ch) {
    case '\\': out += "\\\\"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
  }
  if (!IsControl(c)) {
    out += ch;
    return;
  }
  char hex[5];
  std::snprintf(hex, sizeof hex, "\\x%02x", c);
  out += hex;
}

}  // namespace

std::string EscapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) AppendEscaped(out, ch);
  return out;
}

std::string Excerpt(std::string_view raw, size_t maxBytes) {
  if (raw.size() <= maxBytes) return std::string(raw);
  size_t cut = maxBytes;
  while (cut > 0 && (static_cast<unsigned char>(raw[cut]) & 0xC0) == 0x80) --cut;
  return std::string(raw.substr(0, cut)) + "... (" + std::to_string(raw.size()) + " bytes)";
}

std::string ReasonLine(std::string_view reason) { return EscapeControls(Excerpt(reason, kReasonBytes)); }

}  // namespace zk
