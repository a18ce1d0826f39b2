#include "platform/core/Utf8.h"

namespace zk::utf8 {
namespace {

// How far the bytes at s[i] follow a well-formed sequence (Unicode table 3-7): `valid` is the
// length of a complete sequence or 0; `prefix` counts the bytes that still fit one, at least 1,
// so that a cut-off sequence becomes one U+FFFD, as the standard recommends.
struct Scan {
  size_t valid;
  size_t prefix;
};

Scan ScanSequence(std::string_view s, size_t i) {
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
  size_t n = s.size() - i;
  unsigned char c = b(0);
  if (c < 0x80) return {1, 1};
  size_t need = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // range of the first continuation byte
  if (c >= 0xC2 && c <= 0xDF)
    need = 1;
  else if (c == 0xE0)
    need = 2, lo = 0xA0;
  else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
    need = 2;
  else if (c == 0xED)
    need = 2, hi = 0x9F;
  else if (c == 0xF0)
    need = 3, lo = 0x90;
  else if (c >= 0xF1 && c <= 0xF3)
    need = 3;
  else if (c == 0xF4)
    need = 3, hi = 0x8F;
  else
    return {0, 1};
  size_t k = 1;
  for (; k <= need && k < n; ++k) {
    unsigned char x = b(k);
    if (x < (k == 1 ? lo : 0x80) || x > (k == 1 ? hi : 0xBF)) break;
  }
  return {k == need + 1 ? k : 0, k};
}

}  // namespace

char32_t Next(std::string_view bytes, size_t& i) {
  Scan scan = ScanSequence(bytes, i);
  if (!scan.valid) {
    i += scan.prefix;
    return 0xFFFD;
  }
  auto b = [&](size_t k) { return static_cast<unsigned char>(bytes[i + k]); };
  char32_t cp = scan.valid == 1 ? b(0) : b(0) & (0x7Fu >> scan.valid);
  for (size_t k = 1; k < scan.valid; ++k) cp = cp << 6 | (b(k) & 0x3F);
  i += scan.valid;
  return cp;
}

std::optional<std::u32string> Decode(std::string_view bytes) {
  if (!IsValid(bytes)) return std::nullopt;
  std::u32string out;
  for (size_t i = 0; i < bytes.size();) out.push_back(Next(bytes, i));
  return out;
}

void PopBack(std::string& text) {
  while (!text.empty()) {
    auto b = static_cast<unsigned char>(text.back());
    text.pop_back();
    if ((b & 0xC0) != 0x80) break;  // a lead byte or plain ASCII: the code point is gone
  }
}

bool IsValid(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    Scan scan = ScanSequence(bytes, i);
    if (!scan.valid) return false;
    i += scan.valid;
  }
  return true;
}

std::string Sanitize(std::string_view bytes) {
  if (IsValid(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  for (size_t i = 0; i < bytes.size();) {
    Scan scan = ScanSequence(bytes, i);
    if (scan.valid) {
      out.append(bytes.substr(i, scan.valid));
      i += scan.valid;
    } else {
      out += "\xEF\xBF\xBD";
      i += scan.prefix;
    }
  }
  return out;
}

}  // namespace zk::utf8
