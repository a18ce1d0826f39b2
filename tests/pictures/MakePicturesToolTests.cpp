/*
 * Runs the picture tool as a separate process with incomplete arguments, an unknown option or an
 * unusable font, and checks the exit code of each run.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/pictures/PictureDir.h"
#include "tests/support/BuildPaths.h"

namespace {

const std::string kTool = zt::BesideTest(ZORVIK_MAKE_PICTURES);

// The arguments pass through a shell, so callers must quote their paths. A tool ended by a signal
// gives -1, which matches none of the expected codes, so a crash cannot pass as a proper refusal.
int RunTool(const std::string& args) {
  const std::string command = "'" + kTool + "' " + args + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The build relies on these codes to tell a typo in its own rule (2) from a
// broken font install (1).
TEST(MakePicturesTool, ExitCodesSeparateUsageFromMissingFont) {
  const std::string out = "'" + (std::filesystem::path(::testing::TempDir()) / "zorvik_tool_out").string() + "'";
  const std::string notAFont = "'" + (kPictureDir / "index.txt").string() + "'";
  struct Case {
    std::string args;
    int code;
  };
  const Case cases[] = {
      {"", 2},
      {"--font", 2},
      {"--out " + out, 2},
      {"--font /x.ttf --out " + out + " --size 9", 2},
      {"--font /no/such/font.ttf --out " + out, 1},
      {"--font " + notAFont + " --out " + out, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(RunTool(c.args), c.code) << "args: " << c.args;
}

}  // namespace
