// Numbers from outside: waits and frame counts past their bound, floats that are not finite, and
// the JSON that shows them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "tests/support/Harness.h"

namespace {

TEST(Json, ANumberThatIsNotFiniteIsWrittenAsNull) {
  using L = std::numeric_limits<float>;
  // Negative NaN is listed apart because common formatting prints its sign, and "-nan" is no more
  // JSON than "nan".
  for (float f : {L::quiet_NaN(), -L::quiet_NaN(), L::infinity(), -L::infinity()})
    EXPECT_EQ(zk::json::Number(f), "null");
  // These are the fewest digits that read back as the largest float; the same value widened to
  // double would print a longer tail.
  EXPECT_EQ(zk::json::Number(L::max()), "3.4028235e+38");
  EXPECT_EQ(zk::json::Number(-0.5f), "-0.5");
}

TEST(StoredFloats, OneThatIsNotFiniteIsDroppedWithOneErrorLineAndTheDumpStaysJson) {
  for (const char* stored : {"nan", "inf", "-inf"}) {
    SCOPED_TRACE(stored);
    zt::TempHome home;
    std::filesystem::create_directories(home.PrefsFile().parent_path());
    // The closing line counts both entries, the bad one included, so the float is the only thing
    // to complain about.
    std::ofstream(home.PrefsFile()) << "# zorvik preferences v1\nfloat \"x\" = " << stored
                                    << "\ntext \"user_name\" = \"Kim\"\n# end 2 keys\n";
    zt::RunOptions options;
    options.home = &home;
    zt::RunResult r = zt::RunScript("dump pref.\n", options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.Tagged('E').size(), 1u) << r.out;
    EXPECT_NE(r.Tagged('E')[0].find("\"x\" is not a finite number"), std::string::npos) << r.out;
    // Whole-object equality shows that x is gone and its neighbour kept. Language is not in the
    // file written above, so the run itself supplies it.
    EXPECT_EQ(r.LastDump(), nlohmann::json::parse(R"({"pref.user_name": "Kim", "pref.Language": "en"})"));
  }
}

struct BadNumber {
  std::string line;
  std::string mentions;
};

TEST(ScriptNumbers, WaitsAndFrameCountsPastTheBoundAreRefused) {
  // At 60 frames a second, 16666.7 seconds come to 1000002 frames, just past the bound that
  // "frames 1000001" also breaks. 3.4e38 still fits a float but overflows once multiplied by 60,
  // and 1e39 does not fit at all. 2147483648 is one more than a 32-bit int holds.
  const std::vector<BadNumber> cases = {
      {"wait 1e18", "1e18"},
      {"wait 1e17", "1e17"},
      {"wait 16666.7", "16666.7"},
      {"wait 3.4e38", "3.4e38"},
      {"wait 1e39", "1e39"},
      {"wait nan", "nan"},
      {"wait inf", "inf"},
      {"wait +-1", "+-1"},
      {"frames 1000001", "1000001"},
      {"frames 2147483647", "2147483647"},
      {"frames 2147483648", "2147483648"},
      {"frames +-1", "+-1"},
      {"call SoundManager.DivideVolume 99999999999", "DivideVolume"},
      {"set field AdManager.percent 1e3", "1e3"},
  };
  for (const BadNumber& c : cases) {
    SCOPED_TRACE(c.line);
    // The bad line stands second, which fixes the line number in the error, and the dump behind it
    // must not run: no J line may appear.
    zt::RunResult r = zt::RunScript("frames 1\n" + c.line + "\ndump\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.starts_with("error: line 2: ")) << r.err;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    EXPECT_TRUE(r.Tagged('J').empty());
  }
}

TEST(ScriptNumbers, AStoredFloatFromTheScriptMustBeFinite) {
  // 1e39 looks like an ordinary number but lies past the largest float, about 3.4e38, so it is
  // refused like the spelled-out words.
  for (const char* word : {"nan", "inf", "-inf", "1e39"}) {
    zt::RunResult r = zt::RunScript(std::string("pref volume float ") + word + "\ndump pref.\n");
    EXPECT_EQ(r.exitCode, 2) << word;
    EXPECT_NE(r.err.find(word), std::string::npos) << r.err;
  }
}

}  // namespace
