// The browser build's stand-ins for what emscripten 3.1.6's libc++ lacks must behave as the
// native library does: the preference file, the log and the driver write and read floats
// through them, and a file written by one build is read by the other.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

std::string Chars(float v) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  EXPECT_EQ(res.ec, std::errc{});
  return std::string(buf, res.ptr);
}

std::string Chars(double v) {
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  EXPECT_EQ(res.ec, std::errc{});
  return std::string(buf, res.ptr);
}

TEST(WasmCompat, FloatsAreWrittenAsTheNativeLibraryWritesThem) {
  using L = std::numeric_limits<float>;
  // The texts libstdc++ gives: the fewest characters, %f on a tie with %e, and of texts as
  // short the one nearest the value (123456792, not 123456790).
  const std::pair<float, const char*> cases[] = {
      {0.0f, "0"},
      {-0.0f, "-0"},
      {1.0f, "1"},
      {100.0f, "100"},
      {0.1f, "0.1"},
      {1.0f / 3, "0.33333334"},
      {0.0001f, "1e-04"},
      {1e-5f, "1e-05"},
      {1e-7f, "1e-07"},
      {1e10f, "1e+10"},
      {1e20f, "1e+20"},
      {123456789.0f, "123456792"},
      {16777216.0f, "16777216"},
      {12345678.0f, "12345678"},
      {L::max(), "3.4028235e+38"},
      {L::denorm_min(), "1e-45"},
      {-2.5f, "-2.5"},
      {1.5e-3f, "0.0015"},
      {123456.79f, "123456.79"},
  };
  for (auto [value, text] : cases) EXPECT_EQ(Chars(value), text) << text;
  EXPECT_EQ(Chars(0.1), "0.1");
  EXPECT_EQ(Chars(1e100), "1e+100");
  EXPECT_EQ(Chars(std::numeric_limits<double>::max()), "1.7976931348623157e+308");
  EXPECT_EQ(Chars(L::infinity()), "inf");
  EXPECT_EQ(Chars(-L::infinity()), "-inf");
  char small[3];
  EXPECT_EQ(std::to_chars(small, small + sizeof small, 0.125f).ec, std::errc::value_too_large);
}

TEST(WasmCompat, EveryFloatReadsBackBitExactFromTheFewestDigits) {
  std::mt19937 rng(7);
  for (int i = 0; i < 20000; ++i) {
    const float f = std::bit_cast<float>(static_cast<uint32_t>(rng()));
    if (!std::isfinite(f)) continue;
    const std::string text = Chars(f);
    float back = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(res.ec, std::errc{}) << text;
    ASSERT_EQ(res.ptr, text.data() + text.size()) << text;
    ASSERT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(f)) << text;
    // one digit fewer would not do (a whole number's digits are exact, so not the fewest)
    if (text.find_first_of(".e") == std::string::npos) continue;
    size_t digits = 0;
    bool leading = true;
    for (char c : text.substr(0, text.find('e'))) {
      leading = leading && (c == '0' || c == '.' || c == '-');
      digits += !leading && c >= '0' && c <= '9';
    }
    if (digits > 1) {
      char fewer[64];
      std::snprintf(fewer, sizeof fewer, "%.*e", static_cast<int>(digits) - 2, static_cast<double>(f));
      ASSERT_NE(std::strtof(fewer, nullptr), f) << text << " could be " << fewer;
    }
  }
}

TEST(WasmCompat, FloatsAreReadAsTheNativeLibraryReadsThem) {
  struct Case {
    const char* text;
    std::errc ec;
    int used;     // characters taken
    float value;  // what the target holds after (it starts at 7)
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"1.5", std::errc{}, 3, 1.5f},
      {"-0.25", std::errc{}, 5, -0.25f},
      {"1.5abc", std::errc{}, 3, 1.5f},
      {"1e-40", std::errc{}, 5, 1e-40f},  // subnormal, not out of range
      {"inf", std::errc{}, 3, inf},
      {"-infinity", std::errc{}, 9, -inf},
      {"0x10", std::errc{}, 1, 0.0f},  // no hex prefix in the general format
      {"1e-50", std::errc::result_out_of_range, 5, 7.0f},
      {"1e50", std::errc::result_out_of_range, 4, 7.0f},
      {"", std::errc::invalid_argument, 0, 7.0f},
      {"+1", std::errc::invalid_argument, 0, 7.0f},
      {" 1", std::errc::invalid_argument, 0, 7.0f},
      {"\r1", std::errc::invalid_argument, 0, 7.0f},
      {"-", std::errc::invalid_argument, 0, 7.0f},
      {"-+1", std::errc::invalid_argument, 0, 7.0f},
      {"abc", std::errc::invalid_argument, 0, 7.0f},
  };
  for (const Case& c : cases) {
    const std::string text = c.text;
    float v = 7.0f;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    EXPECT_EQ(res.ec, c.ec) << '"' << text << '"';
    if (c.ec != std::errc::invalid_argument) EXPECT_EQ(res.ptr - text.data(), c.used) << '"' << text << '"';
    if (c.ec == std::errc::invalid_argument) EXPECT_EQ(res.ptr, text.data()) << '"' << text << '"';
    EXPECT_EQ(v, c.value) << '"' << text << '"';
  }
  double d = 0;
  const std::string big = "1e300";
  EXPECT_EQ(std::from_chars(big.data(), big.data() + big.size(), d).ec, std::errc{});
  EXPECT_EQ(d, 1e300);
}

}  // namespace
