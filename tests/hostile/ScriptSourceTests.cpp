// Scripts that cannot be read, or that never end a line, stop the run with an error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/Harness.h"

namespace {

// The same script run from a file and from standard input.
std::vector<zt::RunResult> FromFileAndStdin(const std::string& script) {
  zt::TempHome home;
  const std::filesystem::path file = home.Path() / "script.txt";
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // run. Binary mode keeps the bytes as given.
  std::ofstream(file, std::ios::binary) << script;
  const std::vector<std::string> args = {"--headless", "--seed", "3", "--home", home.Path().string(), "--script"};
  std::vector<std::string> fromFile = args, fromStdin = args;
  fromFile.push_back(file.string());
  fromStdin.push_back("-");
  // The file run comes first, then standard input; both use the same home, one after the other.
  return {zt::RunArgs(fromFile), zt::RunArgs(fromStdin, script)};
}

TEST(ScriptSource, WhatCannotBeReadIsAnErrorNamingTheFile) {
  zt::TempHome home;
  struct Case {
    std::string script;
    std::string err;
  };
  // A folder and a missing file fail with the system's reason. /dev/zero can be read but has
  // neither a newline nor an end, so only the length limit stops that run.
  const std::vector<Case> cases = {
      {home.Path().string(), "zorvik: cannot read script " + home.Path().string() + " (Is a directory)\n"},
      {(home.Path() / "missing.txt").string(),
       "zorvik: cannot read script " + (home.Path() / "missing.txt").string() + " (No such file or directory)\n"},
      {"/dev/zero", "error: line 1: the line is longer than 1048576 bytes\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    zt::RunResult r = zt::RunArgs({"--headless", "--seed", "3", "--home", home.Path().string(), "--script", c.script});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(ScriptSource, ALineUpToTheLimitRunsAndOnePastItStops) {
  const std::string head = "dump GameManager.MainUI\ntype \"";
  // Makes the second line exactly 1048576 bytes. `head` is 30 bytes, 24 of them the first line, so
  // fill is 1048576 - 30 + 24 - 1 = 1048569; with the 6 bytes of `type "` and the closing quote
  // that is the limit.
  const size_t fill = (size_t{1} << 20) - head.size() + std::string("dump GameManager.MainUI\n").size() - 1;
  const std::string atLimit = head + std::string(fill, 'k') + "\"\ndump GameManager.inputField\n";
  for (const zt::RunResult& r : FromFileAndStdin(atLimit)) {
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.Tagged('J').size(), 2u);
  }
  // One more byte makes 1048577. The dump after it must not run.
  const std::string pastLimit = head + std::string(fill + 1, 'k') + "\"\ndump\n";
  for (const zt::RunResult& r : FromFileAndStdin(pastLimit)) {
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "error: line 2: the line is longer than 1048576 bytes\n");
    // One J line shows that lines run as they are read, before the whole script has been checked.
    EXPECT_EQ(r.Tagged('J').size(), 1u) << "the line before the long one did not run";
  }
}

TEST(ScriptSource, TheLastLineNeedsNoNewline) {
  // The first line ends in \r\n, and the carriage return must not become part of the typed text.
  for (const zt::RunResult& r : FromFileAndStdin("type Ana\r\ndump GameManager.inputField.text")) {
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.HasLine("J {\"GameManager.inputField.text\": \"Ana\"}")) << r.out;
  }
}

}  // namespace
