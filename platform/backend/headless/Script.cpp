#include "platform/backend/headless/Script.h"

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
        if (e == 'n') word += '\n';
        else if (e == '"') word += '"';
        else if (e == '\\') word += '\\';
        else throw ScriptError(std::string("unknown escape \\") + e);
      }
      if (!closed) throw ScriptError("unterminated quote");
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

}  // namespace zk
