// The whole game driven by any script, as `zorvik --headless --script -` runs it: every command
// with any words, in any state. Inputs that would only wait long are left out, so that each run
// stays short.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/Run.h"
#include "platform/backend/headless/Script.h"
#include "platform/core/Inspect.h"

namespace {

constexpr size_t kMostLines = 64;
constexpr int kMostFrames = 240;

bool Short(const std::string& script) {
  std::istringstream in(script);
  zk::ScriptReader reader(in, "fuzz");
  std::string line;
  size_t lines = 0;
  try {
    while (reader.Next(line)) {
      if (++lines > kMostLines) return false;
      std::vector<std::string> w;
      try {
        w = zk::SplitScriptLine(line);
      } catch (const zk::ScriptError&) {
        continue;
      }
      if (w.size() < 2) continue;
      int n = 0;
      float s = 0;
      if (w[0] == "frames" && zk::ParseInt(w[1], n) && n > kMostFrames) return false;
      if (w[0] == "wait" && zk::ParseFloat(w[1], s) && s * 60 > kMostFrames) return false;
    }
  } catch (const zk::ScriptError&) {
  }
  return true;
}

// One home for every run of the process, removed when it ends (kept alive past static destructors).
const std::string& Home() {
  static const std::string* home = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zorvik-fuzz-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    auto* made = new std::string(tmpl);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(*home, ec);
    });
    return made;
  }();
  return *home;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string script(reinterpret_cast<const char*>(data), size);
  if (!Short(script)) return 0;
  static std::FILE* out = std::fopen("/dev/null", "w");
  std::ostringstream err;
  std::istringstream in(script);
  const int code = app::Run({"--headless", "--seed", "1", "--home", Home(), "--script", "-"}, "", out, err, in);
  if (code != 0 && code != 2) std::abort();
  return 0;
}
