/*
 * Builds the input of scripted runs and picks their output apart, without any shared state. Values
 * from JSON dumps go through Key, which records a failure and lets the test continue; Names and
 * ScreensOf rest on it. Plain output lines go through Segment, which counts dumps by their J
 * lines, and TaggedAfterDump filters what it returns.
 */
#include "tests/flow/FlowSupport.h"

#include <ostream>

namespace ft {

std::vector<std::string> WithoutLanguageLines(std::vector<std::string> lines) {
  // Two of the lines end in a changing language, so they are matched by prefix; the other two must
  // match whole.
  std::erase_if(lines, [](const std::string& l) {
    return l.starts_with("SystemLanguage : ") || l.starts_with("setLanguage() >>> ") || l == "한국" || l == "기타";
  });
  return lines;
}

zt::RunOptions Seeded(unsigned long long seed, std::vector<std::string> args) {
  zt::RunOptions o;
  o.seed = seed;
  o.args = std::move(args);
  return o;
}

// The options hold only the address of the home, so it must outlive the run.
zt::RunOptions At(const zt::TempHome& home, std::vector<std::string> args) {
  zt::RunOptions o;
  o.home = &home;
  o.args = std::move(args);
  return o;
}

// Each input character is handled once, so an added backslash is never escaped again.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '"')
      out += "\\\"";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out + "\"";
}

nlohmann::json Key(const nlohmann::json& dump, const std::string& key) {
  auto it = dump.find(key);
  if (it == dump.end()) {
    ADD_FAILURE() << "the dump has no key " << key;
    return nullptr;
  }
  return *it;
}

std::vector<std::string> Names(const nlohmann::json& dump, const std::string& key) {
  nlohmann::json v = Key(dump, key);
  std::vector<std::string> out;
  // The null that Key returns for a missing key also ends up here, so that case reports two
  // failures.
  if (!v.is_array()) {
    ADD_FAILURE() << key << " is not a list: " << v.dump();
    return out;
  }
  // Elements that are not strings become their JSON text, so the number 3 turns into "3".
  for (auto& e : v) out.push_back(e.is_string() ? e.get<std::string>() : e.dump());
  return out;
}

// Nothing is put between the copies, so a block of script lines must end in a newline.
std::string Repeat(const std::string& block, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += block;
  return out;
}

Screens ScreensOf(const nlohmann::json& dump) {
  // A missing key or a value other than true reads as off.
  auto on = [&](const char* key) { return Key(dump, key) == true; };
  return {on("GameManager.MainUI.active"), on("GameManager.GuideUI.active"), on("GameManager.GameUI.active"),
          on("GameManager.ResultUI.active"), on("GameManager.GameController.active")};
}

// GoogleTest finds this by its argument type and uses it in failure messages.
void PrintTo(const Screens& s, std::ostream* os) {
  *os << "{main " << s.main << ", guide " << s.guide << ", game " << s.game << ", result " << s.result
      << ", controller " << s.controller << "}";
}

std::vector<std::string> Segment(const zt::RunResult& r, size_t index) {
  std::vector<std::string> out;
  size_t dumps = 0;
  for (const std::string& line : r.Lines()) {
    if (line.starts_with("J ")) {
      ++dumps;
      continue;
    }
    if (dumps == index) out.push_back(line);
  }
  return out;
}

std::vector<std::string> TaggedAfterDump(const zt::RunResult& r, char tag, size_t dumpIndex) {
  std::vector<std::string> out;
  // Segment 0 precedes the first dump, hence the + 1.
  for (const std::string& line : Segment(r, dumpIndex + 1))
    if (line.size() >= 2 && line[0] == tag && line[1] == ' ') out.push_back(line.substr(2));
  return out;
}

}  // namespace ft
