/*
 * Cleans the text into well-formed UTF-8, encodes its bytes three at a time, and rethrows standard
 * exceptions as a runtime_error.
 */
#include "Assets/Scripts/Base64Convert.h"

#include <exception>

#include "platform/core/Utf8.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string ToBase64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // Without the step through unsigned char, a byte of 0x80 or more could sign-extend and overwrite
  // its neighbours' bits in v.
  auto at = [&](size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[k])); };
  for (; i + 3 <= bytes.size(); i += 3) {
    unsigned v = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    out += kAlphabet[v >> 6 & 63];
    out += kAlphabet[v & 63];
  }
  size_t rest = bytes.size() - i;
  // The missing low bits count as zero: "M" (77) splits into 19 and 16 and gives "TQ==".
  if (rest == 1) {
    unsigned v = at(i) << 16;
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    out += "==";
  } else if (rest == 2) {
    unsigned v = at(i) << 16 | at(i + 1) << 8;
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    out += kAlphabet[v >> 6 & 63];
    out += '=';
  }
  return out;
}

}  // namespace

std::string Base64Convert::Encode(std::string_view input) {
  try {
    return ToBase64(zk::utf8::Sanitize(input));
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("Encoding Error : ") + e.what());
  }
}
