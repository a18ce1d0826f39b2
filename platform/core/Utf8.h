#pragma once
// The one reading of UTF-8 (Unicode table 3-7: no overlong forms, no surrogates, nothing past
// U+10FFFF) that everything else shares.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zk::utf8 {

// Valid UTF-8 passes unchanged; each ill-formed stretch (a stray byte, or the start of a sequence
// that breaks off) becomes one U+FFFD.
std::string Sanitize(std::string_view bytes);
bool IsValid(std::string_view bytes);

// The code point at bytes[i], moving i past it; an ill-formed stretch reads as one U+FFFD, as
// Sanitize replaces it.
char32_t Next(std::string_view bytes, size_t& i);
// Every code point, or nullopt when the bytes are not valid UTF-8.
std::optional<std::u32string> Decode(std::string_view bytes);
// Drops the last code point of valid text.
void PopBack(std::string& text);

}  // namespace zk::utf8
