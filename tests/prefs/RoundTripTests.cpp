/*
 * Writes values through one PreferenceStore, saves, and reads them back through a second store on
 * the same path, so that what is compared has passed through the file. The cases cover awkward
 * text as key and as value, integer limits, float bit patterns, type mismatches and key order.
 * Fallback values are picked to differ from the stored ones, so a lost entry shows up as a wrong
 * result. Other tests pin down the edges: a missing file, a file written by hand and floats that
 * must be refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "TestSupport.h"
#include "platform/prefs/PreferenceStore.h"

namespace zk {
namespace {

using test::ErrorLog;
using test::TempFolder;

struct AwkwardText {
  const char* name;
  std::string text;
};

// Repeats a 12-byte chunk of characters that are special to the file format or to careless
// formatting code, up to exactly 10000 bytes.
std::string Mixed10k() {
  std::string s;
  const std::string chunk = "ab\"\\\n\t=%&\xc3\xa9 ";
  while (s.size() < 10000) s += chunk;
  // The loop stops at 834 chunks, 10008 bytes. Cutting 8 leaves 833 whole chunks and the four
  // bytes a, b, quote, backslash, so the text ends in a backslash right before the closing quote
  // in the file.
  s.resize(10000);
  return s;
}

// Several rows imitate the file's own syntax. EscapeLookalikes holds a backslash followed by an n,
// which must not come back as a newline, and LooksLikeTheEndLine would end the file early if its
// newlines were written raw. NulInside passes its length, 3, because the literal alone would stop
// after the first letter. Latin1Bytes is not valid UTF-8 and must still survive byte for byte.
const AwkwardText kAwkward[] = {
    {"Empty", ""},
    {"Long10kPlain", std::string(10000, 'x')},
    {"Long10kMixed", Mixed10k()},
    {"Emoji", "\xf0\x9f\x8e\xb2\xf0\x9f\xa7\xa0 \xe2\x9c\xa8"},
    {"Hebrew", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d"},
    {"ArabicWithRtlMark", "\xe2\x80\x8f\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 abc"},
    {"Ampersand", "Tom & Jerry &amp; co"},
    {"Percent", "100% %s %d %%n"},
    {"Quotes", "\"double\" 'single' `back`"},
    {"Backslashes", "C:\\games\\zorvik\\ \\\\server\\ ends with \\"},
    {"EscapeLookalikes", "\\n \\t \\x41 \\\""},
    {"LineBreaks", "one\ntwo\r\nthree\rfour\n"},
    {"Tabs", "\tcol1\tcol2\t"},
    {"Equals", "= a = b =="},
    {"LooksLikeAnEntry", "int \"x\" = 5"},
    {"LooksLikeTheEndLine", "\n# end 0 keys\n"},
    {"Spaces", "  padded  "},
    {"ControlBytes", "\x01\x02\x1b[0m\x7f"},
    {"NulInside", std::string("a\0b", 3)},
    {"Latin1Bytes", "\xff\xfe\x80"},
};

void PrintTo(const AwkwardText& c, std::ostream* os) { *os << c.name; }

class AwkwardTextTest : public testing::TestWithParam<AwkwardText> {};

TEST_P(AwkwardTextTest, RoundTripsAsKeyAndAsValue) {
  const std::string& text = GetParam().text;
  TempFolder tmp;
  const auto file = tmp / "prefs.txt";
  ErrorLog log;
  {
    PreferenceStore store(file, log.Sink());
    store.SetString("value", text);
    // The suffix keeps this key apart from the plain text used as a key on the next line. For the
    // Empty row the three keys are "value", "#key" and the empty string.
    store.SetString(text + "#key", "as key");
    store.SetInt(text, 7);
    ASSERT_TRUE(store.Save());
  }
  // Every entry stays on its own line: header + 3 entries + end line.
  const std::string bytes = test::ReadBytes(file);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 5) << bytes;

  PreferenceStore again(file, log.Sink());
  EXPECT_EQ(again.GetString("value", "default"), text);
  EXPECT_EQ(again.GetString(text + "#key", "default"), "as key");
  EXPECT_EQ(again.GetInt(text, -1), 7);
  EXPECT_EQ(again.Entries().size(), 3u);
  // Both stores report to this log, so saving and loading must both be quiet. The message after <<
  // is evaluated only on failure, when the list has a first line.
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

INSTANTIATE_TEST_SUITE_P(Texts, AwkwardTextTest, testing::ValuesIn(kAwkward),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(PrefsRoundTrip, IntsKeepEveryValueIncludingExtremes) {
  const int32_t ints[] = {
      0, 1, -1, 42, -100000, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
  TempFolder tmp;
  ErrorLog log;
  PreferenceStore store(tmp / "prefs.txt", log.Sink());
  // The key is made from the value, such as "i-2147483648", so a mix-up between entries would be
  // noticed.
  for (int32_t v : ints) store.SetInt("i" + std::to_string(v), v);
  ASSERT_TRUE(store.Save());
  PreferenceStore again(tmp / "prefs.txt", log.Sink());
  // 12345 is not in the list, so a missing key cannot look like a correct read.
  for (int32_t v : ints) EXPECT_EQ(again.GetInt("i" + std::to_string(v), 12345), v);
  EXPECT_TRUE(log.lines.empty());
}

TEST(PrefsRoundTrip, FloatsReadBackBitExact) {
  using L = std::numeric_limits<float>;
  // Picks values that short decimal output tends to lose: negative zero, fractions with no exact
  // binary form, the smallest subnormals and both ends of the range.
  std::vector<float> floats = {0.0f,        -0.0f,       0.1f,     1.0f / 3.0f,     3.14159265f,      16777217.0f,
                               123456.789f, 1e-7f,       L::min(), L::denorm_min(), -L::denorm_min(), L::max(),
                               L::lowest(), L::epsilon()};
  // The fixed seed makes each run test the same floats, so a failure can be repeated.
  std::mt19937 rng(20240601);
  while (floats.size() < 3000) {
    // Uses random bits rather than a random range, which spreads the values over all exponents and
    // includes subnormals. Patterns for NaN and infinity are skipped because SetFloat refuses
    // them. With 14 values chosen by hand, 2986 are drawn.
    const float f = std::bit_cast<float>(static_cast<uint32_t>(rng()));
    if (std::isfinite(f)) floats.push_back(f);
  }
  TempFolder tmp;
  ErrorLog log;
  PreferenceStore store(tmp / "prefs.txt", log.Sink());
  for (size_t i = 0; i < floats.size(); ++i) store.SetFloat("f" + std::to_string(i), floats[i]);
  ASSERT_TRUE(store.Save());

  PreferenceStore again(tmp / "prefs.txt", log.Sink());
  for (size_t i = 0; i < floats.size(); ++i) {
    const float got = again.GetFloat("f" + std::to_string(i), 99.0f);
    // Plain == would accept 0.0f where -0.0f was written, so the bits are compared.
    EXPECT_TRUE(test::SameBits(got, floats[i])) << "wrote " << floats[i] << " read " << got;
  }
  EXPECT_TRUE(log.lines.empty());
}

// A stored float that is not finite would be damage on the next load: it is never written.
TEST(PrefsRoundTrip, AFloatThatIsNotFiniteIsRefusedAndTheKeyKeepsItsValue) {
  using L = std::numeric_limits<float>;
  TempFolder tmp;
  ErrorLog log;
  PreferenceStore store(tmp / "prefs.txt", log.Sink());
  store.SetFloat("kept", 0.5f);
  const float bad[] = {L::quiet_NaN(), L::infinity(), -L::infinity()};
  for (float f : bad) {
    store.SetFloat("kept", f);
    store.SetFloat("absent", f);
  }
  // Three bad values are offered to two keys, and each refused call logs one line, which makes 6.
  EXPECT_EQ(log.lines.size(), 2 * std::size(bad));
  EXPECT_EQ(log.lines.front(), "Preference \"kept\" not written: a float that is not finite (nan)");
  EXPECT_EQ(store.GetFloat("kept", 0), 0.5f);
  EXPECT_FALSE(store.HasKey("absent"));
  ASSERT_TRUE(store.Save());
  PreferenceStore again(tmp / "prefs.txt", log.Sink());
  EXPECT_EQ(again.GetFloat("kept", 0), 0.5f);
  // The count is still 6: neither the save nor the reload had anything to report.
  EXPECT_EQ(log.lines.size(), 2 * std::size(bad));
}

// A getter of the wrong type returns its fallback and converts nothing: the text "5" does not
// become the int 5, nor the int 5 a float.
TEST(PrefsRoundTrip, GettersNeverConfuseTypes) {
  TempFolder tmp;
  ErrorLog log;
  {
    PreferenceStore store(tmp / "prefs.txt", log.Sink());
    store.SetInt("int", 5);
    store.SetFloat("float", 2.5f);
    store.SetString("text", "5");
    ASSERT_TRUE(store.Save());
  }
  PreferenceStore again(tmp / "prefs.txt", log.Sink());
  EXPECT_EQ(again.GetInt("text", -7), -7);
  EXPECT_EQ(again.GetInt("float", -7), -7);
  EXPECT_EQ(again.GetFloat("int", -7.5f), -7.5f);
  EXPECT_EQ(again.GetFloat("text", -7.5f), -7.5f);
  EXPECT_EQ(again.GetString("int", "def"), "def");
  EXPECT_EQ(again.GetString("float", "def"), "def");
  EXPECT_EQ(again.GetInt("int", -7), 5);
  EXPECT_EQ(again.GetFloat("float", -7.5f), 2.5f);
  EXPECT_EQ(again.GetString("text", "def"), "5");
  EXPECT_EQ(again.GetInt("absent", -7), -7);
  EXPECT_FALSE(again.HasKey("absent"));
}

// Types share one set of keys, so the second call must replace the first entry. If both were
// written, the next load would reject the file for a duplicate key.
TEST(PrefsRoundTrip, SettingAnotherTypeReplacesTheValue) {
  TempFolder tmp;
  ErrorLog log;
  PreferenceStore store(tmp / "prefs.txt", log.Sink());
  store.SetInt("k", 1);
  store.SetString("k", "now text");
  ASSERT_TRUE(store.Save());
  PreferenceStore again(tmp / "prefs.txt", log.Sink());
  EXPECT_EQ(again.GetInt("k", -1), -1);
  EXPECT_EQ(again.GetString("k", ""), "now text");
  EXPECT_EQ(again.Entries().size(), 1u);
}

TEST(PrefsRoundTrip, KeysAreCaseSensitiveAndEntriesSorted) {
  TempFolder tmp;
  ErrorLog log;
  PreferenceStore store(tmp / "prefs.txt", log.Sink());
  store.SetInt("volume", 1);
  store.SetInt("Volume", 2);
  store.SetInt("VOLUME", 3);
  store.SetString("b", "x");
  store.SetFloat("a", 1.5f);
  store.SetString("\xc3\xa9", "accent sorts after ASCII");
  ASSERT_TRUE(store.Save());

  PreferenceStore again(tmp / "prefs.txt", log.Sink());
  EXPECT_EQ(again.GetInt("volume", 0), 1);
  EXPECT_EQ(again.GetInt("Volume", 0), 2);
  EXPECT_EQ(again.GetInt("VOLUME", 0), 3);
  EXPECT_FALSE(again.HasKey("vOlume"));
  std::vector<std::string> keys;
  for (const auto& [key, value] : again.Entries()) keys.push_back(key);
  // Order goes by unsigned byte value: capitals come before small letters, and 0xc3 comes after
  // ASCII. With signed bytes 0xc3 would be negative and sort first.
  const std::vector<std::string> want = {"VOLUME", "Volume", "a", "b", "volume", "\xc3\xa9"};
  EXPECT_EQ(keys, want);
  EXPECT_TRUE(test::SameEntries(again.Entries(), store.Entries()));
}

// A missing file is the normal first start, not damage, so nothing is logged. Loading must not
// create the parent folders or a lock file either.
TEST(PrefsRoundTrip, MissingFileIsAnEmptyStoreAndCreatesNothing) {
  TempFolder tmp;
  ErrorLog log;
  PreferenceStore store(tmp / "not" / "yet" / "prefs.txt", log.Sink());
  EXPECT_TRUE(store.Entries().empty());
  EXPECT_EQ(store.GetInt("any", 3), 3);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_TRUE(test::FolderNames(tmp.Path()).empty());
  EXPECT_EQ(store.File(), tmp / "not" / "yet" / "prefs.txt");
}

// The bytes here do not come from Save, so this test catches a format change that writer and
// reader make together, which the round trips would miss. It also accepts spellings such as 1E-3.
TEST(PrefsRoundTrip, HandWrittenFileLoads) {
  TempFolder tmp;
  test::WriteBytes(tmp / "prefs.txt",
                   "# zorvik preferences v1\n"
                   "float \"audio.volume\" = 0.8\n"
                   "int \"board.size\" = -6\n"
                   "text \"player name\" = \"Ana \\\"fox\\\"\\n\\t\\x01\\\\\"\n"
                   "float \"tiny\" = 1E-3\n"
                   "# end 4 keys\n");
  ErrorLog log;
  PreferenceStore store(tmp / "prefs.txt", log.Sink());
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  EXPECT_EQ(store.GetFloat("audio.volume", 0), 0.8f);
  EXPECT_EQ(store.GetInt("board.size", 0), -6);
  // The last escapes in the file are \x01 and a doubled backslash: the hex escape takes two
  // digits, then one backslash remains.
  EXPECT_EQ(store.GetString("player name", ""), "Ana \"fox\"\n\t\x01\\");
  EXPECT_EQ(store.GetFloat("tiny", 0), 1e-3f);
}

}  // namespace
}  // namespace zk
