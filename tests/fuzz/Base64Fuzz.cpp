// Base64Convert on any bytes, read back by a decoder written apart from it: valid UTF-8 comes
// back byte for byte, anything else as its repaired UTF-8, and the text is canonical Base64.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Assets/Scripts/Base64Convert.h"
#include "platform/core/Utf8.h"
#include "tests/share/Base64Decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string encoded = Base64Convert::Encode(input);
  if (encoded.size() % 4 != 0 || encoded.find_first_of("\r\n") != std::string::npos) std::abort();
  const auto decoded = zt::DecodeBase64(encoded);
  if (!decoded || !zk::utf8::IsValid(*decoded)) std::abort();
  if (zk::utf8::IsValid(input) ? *decoded != input : *decoded != zk::utf8::Sanitize(input)) std::abort();
  if (encoded.size() != (decoded->size() + 2) / 3 * 4) std::abort();
  return 0;
}
