// Numbers from outside: stored floats that are not finite, and the JSON that shows them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "platform/core/Json.h"
#include "tests/support/Harness.h"

namespace {

TEST(Json, ANumberThatIsNotFiniteIsWrittenAsNull) {
  using L = std::numeric_limits<float>;
  for (float f : {L::quiet_NaN(), -L::quiet_NaN(), L::infinity(), -L::infinity()}) EXPECT_EQ(zk::json::Number(f), "null");
  EXPECT_EQ(zk::json::Number(L::max()), "3.4028235e+38");
  EXPECT_EQ(zk::json::Number(-0.5f), "-0.5");
}

TEST(StoredFloats, OneThatIsNotFiniteIsDroppedWithOneErrorLineAndTheDumpStaysJson) {
  for (const char* stored : {"nan", "inf", "-inf"}) {
    SCOPED_TRACE(stored);
    zt::TempHome home;
    std::filesystem::create_directories(home.PrefsFile().parent_path());
    std::ofstream(home.PrefsFile()) << "# zorvik preferences v1\nfloat \"x\" = " << stored
                                    << "\ntext \"user_name\" = \"Kim\"\n# end 2 keys\n";
    zt::RunOptions options;
    options.home = &home;
    zt::RunResult r = zt::RunScript("dump pref.\n", options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.Tagged('E').size(), 1u) << r.out;
    EXPECT_NE(r.Tagged('E')[0].find("\"x\" is not a finite number"), std::string::npos) << r.out;
    EXPECT_EQ(r.LastDump(), nlohmann::json::parse(R"({"pref.user_name": "Kim"})"));
  }
}

}  // namespace
