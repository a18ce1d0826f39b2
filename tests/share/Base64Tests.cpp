/*
 * Checks Base64Convert::Encode against fixed strings and by reading its output back with the
 * strict zt::DecodeBase64, which shares no code with it. Ill-formed UTF-8 cannot come back
 * unchanged, so it has a test of its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "Assets/Scripts/Base64Convert.h"
#include "tests/share/Base64Decode.h"

namespace {

TEST(Base64Convert, TheTestVectorsOfRfc4648) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (auto [in, out] : vectors) EXPECT_EQ(Base64Convert::Encode(in), out) << in;
}

TEST(Base64Convert, ResultArgumentsReadBackThroughAnIndependentDecoder) {
  // Korean in UTF-8, "+" and "/" in the output, every padding length, bytes that are not text.
  const std::string cases[] = {
      "A&abc&en&87",         "S&김민수&kr&97", "B&a&b&c&jp&50",
      "C&>>>?&es&1",         "P&???&en&103",   std::string("\xff\xfe\xfd", 3),
      std::string(300, '~'),
  };
  for (const std::string& in : cases) {
    std::string encoded = Base64Convert::Encode(in);
    EXPECT_EQ(encoded.size() % 4, 0u);
    // The 300 tildes give 400 characters, long enough to show up an encoder that wraps its lines.
    EXPECT_EQ(encoded.find_first_of("\r\n"), std::string::npos);
    auto back = zt::DecodeBase64(encoded);
    ASSERT_TRUE(back) << encoded;
    // The bytes FF FE FD are not UTF-8, so only the form of their encoding is checked.
    if (in[0] != '\xff') {
      EXPECT_EQ(*back, in);
    }
  }
  // The bytes "C&>" give "QyY+" and ">>?" gives "Pj4/".
  EXPECT_EQ(Base64Convert::Encode("C&>>>?&es&1"), "QyY+Pj4/JmVzJjE=");
  EXPECT_EQ(Base64Convert::Encode("S&\xea\xb9\x80&kr&97"), "UybquYAma3ImOTc=");
}

TEST(Base64Convert, IllFormedUtf8IsEncodedAsReplacementCharacters) {
  // A stray byte and a broken-off sequence each become U+FFFD, as a text's UTF-8 form would.
  auto back =
      zt::DecodeBase64(Base64Convert::Encode(std::string("a\xff"
                                                         "b\xe2\x82",
                                                         5)));
  ASSERT_TRUE(back);
  // E2 82 lacks its third byte and yields one U+FFFD, not two. The literals break before "b",
  // which would otherwise extend the hex escape.
  EXPECT_EQ(*back,
            "a\xef\xbf\xbd"
            "b\xef\xbf\xbd");
}

}  // namespace
