#include "platform/backend/ScriptLine.h"

#include <cstdio>

namespace zk {

std::vector<std::string> SplitScriptLine(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c != '\\') {
          word += c;
          continue;
        }
        if (i >= line.size()) break;
        char e = line[i++];
        if (e == 'n')
          word += '\n';
        else if (e == '"')
          word += '"';
        else if (e == '\\')
          word += '\\';
        else
          throw ScriptError(std::string("unknown escape \\") + e);
      }
      if (!closed) throw ScriptError("unterminated quote");
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

std::string ScriptWord(std::string_view text) {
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
