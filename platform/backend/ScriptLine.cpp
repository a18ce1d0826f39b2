/*
 * Splits a script line into words, and writes texts and points as words that can go into such a
 * line. SplitScriptLine walks one index along the line and lends it to the reader of a quoted or a
 * bare word, which moves it past what it took. ScriptWord goes the other way and adds quotes and
 * escapes where needed.
 */
#include "platform/backend/ScriptLine.h"

#include <cstdio>

namespace zk {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

char Unescaped(char e) {
  if (e == 'n') return '\n';
  if (e == '"' || e == '\\') return e;
  throw ScriptError(std::string("unknown escape \\") + e);
}

// The word in double quotes that starts at `i`, its escapes undone; `i` ends past the closing quote.
std::string QuotedWord(std::string_view line, size_t& i) {
  std::string word;
  ++i;
  while (i < line.size()) {
    char c = line[i++];
    if (c == '"') return word;
    if (c != '\\') {
      word += c;
      continue;
    }
    // A backslash as the last character has nothing to escape, so it ends as an unterminated
    // quote.
    if (i >= line.size()) break;
    word += Unescaped(line[i++]);
  }
  throw ScriptError("unterminated quote");
}

std::string PlainWord(std::string_view line, size_t& i) {
  std::string word;
  while (i < line.size() && !IsBlank(line[i])) word += line[i++];
  return word;
}

}  // namespace

std::vector<std::string> SplitScriptLine(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    if (IsBlank(line[i])) {
      ++i;
      continue;
    }
    // Quotes count only at the start of a word: a"b stays one bare word, while "a"b gives the two
    // words a and b.
    words.push_back(line[i] == '"' ? QuotedWord(line, i) : PlainWord(line, i));
  }
  return words;
}

std::string ScriptWord(std::string_view text) {
  // Bare, an empty text would vanish in the split, and a leading # could turn the line into a
  // comment.
  bool plain = !text.empty() && text[0] != '#';
  for (char c : text)
    plain = plain && c != ' ' && c != '\t' && c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20;
  if (plain) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

std::string ScriptPoint(Vec2 p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f,%.3f", static_cast<double>(p.x), static_cast<double>(p.y));
  return buf;
}

}  // namespace zk
