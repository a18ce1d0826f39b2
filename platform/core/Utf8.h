#pragma once
#include <string>
#include <string_view>

namespace zk::utf8 {

// Valid UTF-8 passes unchanged; each ill-formed stretch (a stray byte, or the start of a sequence
// that breaks off) becomes one U+FFFD.
std::string Sanitize(std::string_view bytes);
bool IsValid(std::string_view bytes);

}  // namespace zk::utf8
