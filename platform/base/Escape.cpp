/*
 * Turns outside text into something that fits on one line: a single loop over the bytes serves
 * both the plain and the quoted form. Reasons are cut before they are escaped, so the limit counts
 * raw bytes and the finished line can be longer.
 */
#include "platform/base/Escape.h"

#include <cstdio>

namespace zk {
namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

void AppendEscaped(std::string& out, std::string_view text, bool quotes, HexEscape hex) {
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '\\': out += "\\\\"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      case '"':
        if (quotes) {
          out += "\\\"";
          continue;
        }
        break;
      default: break;
    }
    // Tested on the unsigned value: where char is signed, UTF-8 bytes would be negative, count as
    // below 0x20 and be escaped.
    if (!IsControl(c)) {
      out += ch;  // UTF-8 and everything printable stays as typed
      continue;
    }
    char code[8];
    std::snprintf(code, sizeof code, hex == HexEscape::Byte ? "\\x%02x" : "\\u%04x", c);
    out += code;
  }
}

}  // namespace

std::string EscapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendEscaped(out, text, false, HexEscape::Byte);
  return out;
}

void AppendQuoted(std::string& out, std::string_view text, HexEscape hex) {
  out += '"';
  AppendEscaped(out, text, true, hex);
  out += '"';
}

std::string Excerpt(std::string_view raw, size_t maxBytes) {
  if (raw.size() <= maxBytes) return std::string(raw);
  // raw[cut] is the first byte dropped; while it continues a sequence, the cut moves back. Bytes
  // 61 C3 A9 with a limit of 2 give "a... (3 bytes)".
  size_t cut = maxBytes;
  while (cut > 0 && (static_cast<unsigned char>(raw[cut]) & 0xC0) == 0x80) --cut;
  return std::string(raw.substr(0, cut)) + "... (" + std::to_string(raw.size()) + " bytes)";
}

std::string ReasonLine(std::string_view reason) { return EscapeControls(Excerpt(reason, kReasonBytes)); }

}  // namespace zk
