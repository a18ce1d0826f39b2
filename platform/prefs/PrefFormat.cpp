/*
 * Turns the store's map of values into the text of a preference file and back. Decoding walks the
 * bytes line by line: the header must come first, then the entries, then one end line whose count
 * must match the keys read. An error in any line discards the whole result, while a float that
 * parses but is not finite costs just its own entry. The small readers return an error text or
 * nullopt, and DecodePrefs puts the line number in front of it.
 */
#include "platform/prefs/PrefFormat.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <set>
#include <system_error>

#include "platform/base/Escape.h"

namespace zk::prefs {
namespace {

constexpr std::string_view kEndPrefix = "# end ";
constexpr std::string_view kEndSuffix = " keys";

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

template <typename Number>
void AppendNumber(std::string& out, Number n) {
  char buf[64];
  // Shortest form that reads back to the very same bits.
  const auto res = std::to_chars(buf, buf + sizeof buf, n);
  out.append(buf, res.ptr);
}

// Returns -1 for a character that is not a hex digit, which lets ReadQuoted test both digits of an
// escape at once.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted string at the front of `rest` and consumes it. Returns an error or nullopt.
std::optional<std::string> ReadQuoted(std::string_view& rest, std::string& out) {
  if (rest.empty() || rest.front() != '"') return "expected a quote";
  size_t i = 1;
  while (i < rest.size()) {
    const char ch = rest[i];
    if (ch == '"') {
      rest.remove_prefix(i + 1);
      return std::nullopt;
    }
    if (IsControl(static_cast<unsigned char>(ch))) return "raw control byte in quotes";
    if (ch != '\\') {
      out += ch;
      ++i;
      continue;
    }
    if (i + 1 >= rest.size()) break;
    switch (rest[i + 1]) {
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'x': {
        // Exactly two digits are taken, and a digit past the end counts as bad. For \x41, hi is 4
        // and lo is 1, giving 65, the letter A; the two steps of 2 then skip all four characters.
        const int hi = i + 2 < rest.size() ? HexDigit(rest[i + 2]) : -1;
        const int lo = i + 3 < rest.size() ? HexDigit(rest[i + 3]) : -1;
        if (hi < 0 || lo < 0) return "bad escape";
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default: return "bad escape";
    }
    i += 2;
  }
  return "unterminated quotes";
}

template <typename Number>
std::optional<std::string> ReadNumber(std::string_view text, Number& out) {
  if (text.empty()) return "missing value";
  const auto res = std::from_chars(text.data(), text.data() + text.size(), out);
  if (res.ec == std::errc::result_out_of_range) return "number out of range";
  // from_chars stops at the first character it can't use, so the end pointer must be checked too:
  // "12x" parses as 12 but is refused here.
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return "bad value";
  return std::nullopt;
}

std::optional<std::string> ReadEntry(std::string_view line, std::string& key, PrefValue& value) {
  const size_t space = line.find(' ');
  if (space == std::string_view::npos) return "unknown entry";
  const std::string_view type = line.substr(0, space);
  if (type != "int" && type != "float" && type != "text") return "unknown type";
  std::string_view rest = line.substr(space + 1);
  if (auto err = ReadQuoted(rest, key)) return err;
  if (!rest.starts_with(" = ")) return "expected ' = ' after the key";
  rest.remove_prefix(3);
  if (type == "int") {
    int32_t n = 0;
    if (auto err = ReadNumber(rest, n)) return err;
    value = n;
  } else if (type == "float") {
    float f = 0;
    if (auto err = ReadNumber(rest, f)) return err;
    value = f;  // a value that is not finite is refused by the caller, for this entry alone
  } else {
    std::string text;
    if (auto err = ReadQuoted(rest, text)) return err;
    // ReadQuoted stops at the closing quote, so leftovers must be checked here; ReadNumber already
    // refuses them for the other two types.
    if (!rest.empty()) return "trailing text after the value";
    value = std::move(text);
  }
  return std::nullopt;
}

// "# end N keys", N the count of keys read before it.
std::optional<std::string> CheckEndLine(std::string_view line, size_t keysRead) {
  const std::string_view count = line.substr(kEndPrefix.size());
  size_t n = 0;
  // The suffix test must come first, because the subtraction would wrap around on a shorter
  // string. For "# end 3 keys", `count` is "3 keys" and the number read is 3. ReadNumber's result
  // is true when it holds an error.
  if (!count.ends_with(kEndSuffix) || ReadNumber(count.substr(0, count.size() - kEndSuffix.size()), n)) {
    return "bad end line";
  }
  if (n != keysRead) return "key count does not match";
  return std::nullopt;
}

DecodeResult Damaged(size_t lineNo, const std::string& why) {
  DecodeResult res;
  res.problem = lineNo > 0 ? "line " + std::to_string(lineNo) + ": " + why : why;
  return res;
}

}  // namespace

// The map's order makes equal stores give equal bytes. The type word is needed to read a value
// back as the same type: a float of 2 is written as plain 2, like an int.
std::string EncodePrefs(const std::map<std::string, PrefValue>& values) {
  std::string out;
  out += kHeaderLine;
  out += '\n';
  for (const auto& [key, value] : values) {
    if (const auto* n = std::get_if<int32_t>(&value)) {
      out += "int ";
      AppendQuoted(out, key);
      out += " = ";
      AppendNumber(out, *n);
    } else if (const auto* f = std::get_if<float>(&value)) {
      out += "float ";
      AppendQuoted(out, key);
      out += " = ";
      AppendNumber(out, *f);
    } else {
      out += "text ";
      AppendQuoted(out, key);
      out += " = ";
      AppendQuoted(out, std::get<std::string>(value));
    }
    out += '\n';
  }
  out += kEndPrefix;
  out += std::to_string(values.size());
  out += kEndSuffix;
  out += '\n';
  return out;
}

DecodeResult DecodePrefs(std::string_view bytes) {
  if (bytes.empty()) return Damaged(0, "empty file");
  // Also what makes the loop below sound: with a final newline, every find succeeds and `nl + 1`
  // never passes the end.
  if (bytes.back() != '\n') return Damaged(0, "missing final newline, file cut short");
  DecodeResult res;
  std::set<std::string> keys;
  size_t lineNo = 0;
  bool ended = false;
  while (!bytes.empty()) {
    const size_t nl = bytes.find('\n');
    const std::string_view line = bytes.substr(0, nl);
    bytes.remove_prefix(nl + 1);
    ++lineNo;
    if (ended) return Damaged(lineNo, "text after the end line");
    if (lineNo == 1) {
      if (line != kHeaderLine) return Damaged(lineNo, "unknown header");
      continue;
    }
    if (line.starts_with(kEndPrefix)) {
      if (auto err = CheckEndLine(line, keys.size())) return Damaged(lineNo, *err);
      ended = true;
      continue;
    }
    std::string key;
    PrefValue value;
    if (auto err = ReadEntry(line, key, value)) return Damaged(lineNo, *err);
    // Keys are recorded before the finite check, since the end line counts damaged entries as
    // well. With three entries, one of them nan, `keys` holds 3 and `values` 2, and "# end 3 keys"
    // still matches.
    if (!keys.insert(key).second) return Damaged(lineNo, "duplicate key");
    if (const float* f = std::get_if<float>(&value); f && !std::isfinite(*f)) {
      std::string shown;
      AppendQuoted(shown, key);
      res.damagedEntries.push_back("line " + std::to_string(lineNo) + ": " + shown + " is not a finite number");
      continue;
    }
    res.values.emplace(std::move(key), std::move(value));
  }
  if (!ended) return Damaged(lineNo, "missing end line, file cut short");
  res.ok = true;
  return res;
}

}  // namespace zk::prefs
