// The engine's random source and the repair of ill-formed UTF-8.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/Utf8.h"

namespace {

// Tests the seeded random source for replay, bounds and spread, and the UTF-8 functions on sound
// and broken byte strings. Draws collects raw numbers from a fresh source so that whole sequences
// can be compared by seed. The seeds are fixed, so a run gives the same result each time. For
// UTF-8, a table pairs input with its repaired form, and Sanitize, IsValid, Next and Decode are
// all held against that one table, with Encode turning code points back into bytes.
std::vector<uint64_t> Draws(uint64_t seed, int n) {
  zk::RandomSource r(seed);
  std::vector<uint64_t> out;
  for (int i = 0; i < n; ++i) out.push_back(r.Next());
  return out;
}

TEST(RandomSource, OneSeedReplaysTheSameDrawsAndAnotherSeedDoesNot) {
  for (uint64_t seed : {0ull, 1ull, 2ull, 12345ull, 0xFFFFFFFFFFFFFFFFull}) {
    SCOPED_TRACE(seed);
    EXPECT_EQ(Draws(seed, 200), Draws(seed, 200));
    // For the largest seed, seed + 1 wraps around to 0, which is well defined for unsigned
    // numbers.
    EXPECT_NE(Draws(seed, 200), Draws(seed + 1, 200));
  }
  zk::RandomSource a(99), b(99);
  // Mixes both kinds of draw, so the two sources must also stay in step when Range and Value
  // alternate.
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(a.Range(0, 119), b.Range(0, 119));
    ASSERT_EQ(a.Value(), b.Value());
  }
}

// The upper bound is exclusive: 0 to 100 gives 0 to 99. An empty or reversed range gives min, so 7
// to 2 gives 7.
struct RangeCase {
  int min;
  int max;
  int lowest;   // smallest value that may come out
  int highest;  // largest value that may come out
};

TEST(RandomSource, RangeStaysInsideItsBoundsAndReachesBothEnds) {
  const std::vector<RangeCase> cases = {
      {0, 1, 0, 0}, {5, 6, 5, 5}, {-4, -3, -4, -4}, {3, 3, 3, 3},  // one value, or an empty range
      {7, 2, 7, 7}, {0, 2, 0, 1}, {-3, 3, -3, 2},   {0, 100, 0, 99}, {110, 119, 110, 118},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
    // Gives the cases seeds of their own; a negative sum such as -4 * 31 - 3 = -127 wraps to a
    // large unsigned seed.
    zk::RandomSource r(static_cast<uint64_t>(c.min * 31 + c.max));
    std::set<int> seen;
    // The widest case has 100 values, so each is due about 50 times and a missing one is no
    // accident.
    for (int i = 0; i < 5000; ++i) {
      int v = r.Range(c.min, c.max);
      ASSERT_GE(v, c.lowest);
      ASSERT_LE(v, c.highest);
      seen.insert(v);
    }
    // The bounds were asserted above, so a matching count means that every value in between came
    // out.
    EXPECT_EQ(seen.size(), static_cast<size_t>(c.highest - c.lowest + 1)) << "some value never came out";
  }
  zk::RandomSource wide(5);
  for (int i = 0; i < 1000; ++i) {
    // The width of this range does not fit in an int, so computing it as max - min in int would
    // overflow.
    int v = wide.Range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
  }
}

TEST(RandomSource, ValueStaysInTheUnitIntervalAndSplitsEvenly) {
  zk::RandomSource r(3);
  int above = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    float v = r.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    above += v > 0.5f;
  }
  // Expects 10000 give or take 400; chance alone strays by about 71, so an even source stays well
  // inside.
  EXPECT_NEAR(above, n / 2, n / 50);
}

struct Utf8Case {
  const char* what;
  std::string in;
  std::string out;
};

// The replacement character U+FFFD in UTF-8.
const std::string kBad = "\xEF\xBF\xBD";

// A plain encoder for the reread check below, kept apart from the engine's code. U+00E9 takes the
// two-byte branch: 0xE9 >> 6 is 3, giving C3, and the low six bits, 0x29, give A9.
std::string Encode(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | cp >> 6);
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | cp >> 12);
    s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | cp >> 18);
    s += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

TEST(Utf8Sanitize, KeepsValidTextAndMakesEachIllFormedStretchOneReplacement) {
  // A sequence cut short becomes one replacement, since E2 82 could have begun a character; bytes
  // that could never go together get one each, as E0 80 AF gets three. Some literals are split in
  // two because a hex escape would otherwise swallow a following letter such as A or b.
  const std::vector<Utf8Case> cases = {
      {"empty", "", ""},
      {"ascii", "Ann & 100%", "Ann & 100%"},
      {"two-byte", "Jos\xC3\xA9", "Jos\xC3\xA9"},
      {"three-byte", "\xEC\xA0\x95\xEB\x8B\xB5", "\xEC\xA0\x95\xEB\x8B\xB5"},
      {"four-byte emoji", "\xF0\x9F\xA6\x8A", "\xF0\x9F\xA6\x8A"},
      {"right-to-left", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},
      {"embedded NUL", std::string("a\0b", 3), std::string("a\0b", 3)},
      {"the replacement character itself", kBad, kBad},
      {"last code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
      {"lone continuation", "a\x80z", "a" + kBad + "z"},
      {"two continuations", "\x80\xBF", kBad + kBad},
      {"byte FF", "\xFF", kBad},
      {"byte F5", "\xF5\x80\x80\x80", kBad + kBad + kBad + kBad},
      {"overlong slash", "\xC0\xAF", kBad + kBad},
      {"overlong three-byte", "\xE0\x80\xAF", kBad + kBad + kBad},
      {"surrogate", "\xED\xA0\x80", kBad + kBad + kBad},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", kBad + kBad + kBad + kBad},
      {"two-byte cut at the end", "ab\xC3", "ab" + kBad},
      {"three-byte cut at the end", "\xE2\x82", kBad},
      {"three-byte cut before ascii",
       "\xE2\x82"
       "A",
       kBad + "A"},
      {"four-byte cut before ascii",
       "a\xF0\x9F\xA6"
       "b",
       "a" + kBad + "b"},
      {"cut sequence before a valid one", "\xC3\xC3\xA9", kBad + "\xC3\xA9"},
      {"mixed", "x\xFFy\xE2\x82\xACz",
       "x" + kBad +
           "y\xE2\x82\xAC"
           "z"},
      // The example of the Unicode standard for replacing maximal subparts.
      {"standard example", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
       "a" + kBad + kBad + kBad + "b" + kBad + "c" + kBad + kBad + "d"},
  };
  for (const Utf8Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(zk::utf8::Sanitize(c.in), c.out);
    // Input is valid exactly when the repair leaves it unchanged, which also holds for a
    // replacement character already in the text.
    EXPECT_EQ(zk::utf8::IsValid(c.in), c.in == c.out);
    EXPECT_TRUE(zk::utf8::IsValid(zk::utf8::Sanitize(c.in)));
    // Reading code point by code point sees what Sanitize keeps, and stops at the end.
    std::string reread;
    // The loop has no step of its own: Next moves i forward, also over broken bytes, or this would
    // never end.
    for (size_t i = 0; i < c.in.size();) reread += Encode(zk::utf8::Next(c.in, i));
    EXPECT_EQ(reread, c.out);
    std::optional<std::u32string> decoded = zk::utf8::Decode(c.in);
    // Decode does not repair: ill-formed input gives no value at all.
    EXPECT_EQ(decoded.has_value(), c.in == c.out);
  }
}

TEST(Utf8Decode, GivesTheCodePoints) {
  EXPECT_EQ(zk::utf8::Decode("Jos\xC3\xA9"), std::u32string(U"Jos\u00E9"));
  // Seven bytes, but two code points: four bytes for the first and three for the second.
  EXPECT_EQ(zk::utf8::Decode("\xF0\x9F\xA6\x8A\xEF\xB8\x8F"), std::u32string(U"\U0001F98A\uFE0F"));
  EXPECT_EQ(zk::utf8::Decode("\xF4\x8F\xBF\xBF"), std::u32string(U"\U0010FFFF"));
  // Empty text is valid and gives an empty string, not a missing value.
  EXPECT_EQ(zk::utf8::Decode(""), std::u32string());
}

}  // namespace
