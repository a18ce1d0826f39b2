// The one escaper behind three outputs: the log lines, the JSON of a dump and the preference
// file. Each keeps its own form of the same rule.
#include <gtest/gtest.h>

#include <string>

#include "platform/base/Escape.h"
#include "platform/core/Json.h"
#include "platform/prefs/PrefFormat.h"

namespace {

struct EscapeCase {
  const char* what;
  std::string raw;
  std::string line;   // as a log line writes it
  std::string json;   // as a dump quotes it
  std::string prefs;  // as the preference file quotes it
};

const EscapeCase kCases[] = {
    {"plain", "Ana", "Ana", R"("Ana")", R"("Ana")"},
    {"named controls", "a\nb\rc\td", R"(a\nb\rc\td)", R"("a\nb\rc\td")", R"("a\nb\rc\td")"},
    {"backslash", R"(C:\x)", R"(C:\\x)", R"("C:\\x")", R"("C:\\x")"},
    {"quote only escaped in quotes", R"(say "hi")", R"(say "hi")", R"("say \"hi\"")", R"("say \"hi\"")"},
    {"other controls", std::string("\x01\x1f\x7f", 3), R"(\x01\x1f\x7f)", R"("\u0001\u001f\u007f")",
     R"("\x01\x1f\x7f")"},
    {"NUL", std::string("a\0b", 3), R"(a\x00b)", R"("a\u0000b")", R"("a\x00b")"},
    {"UTF-8 stays", "한글 é 🦊", "한글 é 🦊", "\"한글 é 🦊\"", "\"한글 é 🦊\""},
    {"space and DEL's neighbours", " ~", " ~", R"(" ~")", R"(" ~")"},
    {"invalid UTF-8: JSON replaces it, the others keep the bytes", "a\xff", "a\xff", "\"a\xef\xbf\xbd\"", "\"a\xff\""},
};

// The preference file's quoted form of a key, cut out of its one entry line.
std::string PrefsQuoted(const std::string& key) {
  const std::string file = zk::prefs::EncodePrefs({{key, int32_t{1}}});
  const size_t from = file.find("\nint ") + 5;
  return file.substr(from, file.find(" = 1\n") - from);
}

TEST(Escape, EachOutputKeepsItsFormForEveryKindOfCharacter) {
  for (const EscapeCase& c : kCases) {
    EXPECT_EQ(zk::EscapeControls(c.raw), c.line) << c.what;
    EXPECT_EQ(zk::json::Quote(c.raw), c.json) << c.what;
    EXPECT_EQ(PrefsQuoted(c.raw), c.prefs) << c.what;
  }
}

TEST(Escape, ThePreferenceFileReadsBackEveryByteItQuoted) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const auto decoded = zk::prefs::DecodePrefs(zk::prefs::EncodePrefs({{"k", all}}));
  ASSERT_TRUE(decoded.ok) << decoded.problem;
  EXPECT_EQ(std::get<std::string>(decoded.values.at("k")), all);
}

}  // namespace
