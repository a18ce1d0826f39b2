// The script reader, the line splitter and the number words on any bytes. Beyond not crashing:
// no line is longer than the limit, quoting the split words again gives the same words, and no
// number word yields a value that is not finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/backend/headless/Script.h"
#include "platform/core/Inspect.h"

namespace {

std::string Requoted(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& w : words) {
    line += " \"";
    for (char c : w) {
      if (c == '\\')
        line += "\\\\";
      else if (c == '"')
        line += "\\\"";
      else if (c == '\n')
        line += "\\n";
      else
        line += c;
    }
    line += '"';
  }
  return line;
}

void CheckWords(const std::vector<std::string>& words) {
  if (zk::SplitScriptLine(Requoted(words)) != words) std::abort();
  for (const std::string& w : words) {
    int n = 0;
    float f = 0;
    bool b = false;
    (void)zk::ParseInt(w, n);
    (void)zk::ParseBool(w, b);
    if (zk::ParseFloat(w, f) && !std::isfinite(f)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  zk::ScriptReader reader(in, "fuzz");
  std::string line;
  try {
    while (reader.Next(line)) {
      if (line.size() > zk::ScriptReader::kMaxScriptLine || line.find('\n') != std::string::npos) std::abort();
      try {
        CheckWords(zk::SplitScriptLine(line));
      } catch (const zk::ScriptError&) {
      }
    }
  } catch (const zk::ScriptError&) {
  }
  return 0;
}
