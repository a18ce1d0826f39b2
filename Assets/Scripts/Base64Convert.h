#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

// Text to the Base64 of its UTF-8 bytes: the standard alphabet with "+" and "/", "=" padding,
// no line breaks. Stateless.
class Base64Convert {
 public:
  // Ill-formed UTF-8 stretches become U+FFFD first, as any text's UTF-8 form would have them.
  // Throws std::runtime_error("Encoding Error : " + the cause) when anything inside fails.
  static std::string Encode(std::string_view input);
};
