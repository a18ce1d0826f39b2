#pragma once
// Texts that come from outside (names, paths, settings, script words) on the way into one line of
// output: control characters are written as escapes, so a text cannot end a line or start another.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zk {

// Control characters as \n, \r, \t or \xNN, a backslash as \\; everything else (UTF-8 included)
// stays as it is.
std::string EscapeControls(std::string_view text);

// How a control character without a letter of its own is written: \xNN, or \u00NN as JSON has it.
enum class HexEscape { Byte, Unicode };

// The text in double quotes, escaped as EscapeControls does, and a quote inside as \".
void AppendQuoted(std::string& out, std::string_view text, HexEscape hex = HexEscape::Byte);

// The text cut to at most `maxBytes` bytes (never inside a UTF-8 sequence), with "..." and the
// full size when it was longer.
std::string Excerpt(std::string_view raw, size_t maxBytes);

// A reason as an error line shows it: cut, then escaped, so that whatever raw input it quotes it
// stays one short line.
inline constexpr size_t kReasonBytes = 240;
std::string ReasonLine(std::string_view reason);

// A refusal of outside input. It keeps the whole reason, NUL bytes included, for ReasonLine.
class InputError : public std::runtime_error {
 public:
  explicit InputError(const std::string& reason) : std::runtime_error(reason), reason_(reason) {}
  const std::string& Reason() const { return reason_; }

 private:
  std::string reason_;
};

}  // namespace zk
