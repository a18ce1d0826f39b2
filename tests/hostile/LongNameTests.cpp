// A name far longer than any label shows is shared and saved in a process held to a small
// address space: the result screen lays out what its box shows, not the whole name, while the
// link and the dump keep every character.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/BuildPaths.h"
#include "tests/support/Harness.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// A quarter of the 1 GB the game is held to: a name laid out whole took 1.9 GB at 100,000 letters.
constexpr int kAddressLimitKb = 256 * 1024;

struct Limited {
  int exitCode = -1;
  std::vector<std::string> lines;
};

Limited UnderAddressLimit(const std::string& script, const zt::TempHome& home) {
  const std::string file = (home.Path() / "script.txt").string();
  std::ofstream(file, std::ios::binary) << script;
  const std::string command = "ulimit -v " + std::to_string(kAddressLimitKb) + " && exec '" +
                              zt::BesideTest(ZORVIK_BINARY) + "' --headless --seed 5 --home '" + home.Path().string() +
                              "' --script '" + file + "' 2>&1";
  Limited run;
  FILE* out = popen(command.c_str(), "r");
  if (!out) return run;
  std::string all;
  char buffer[1 << 16];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, out)) > 0;) all.append(buffer, n);
  int status = pclose(out);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::istringstream in(all);
  for (std::string line; std::getline(in, line);) run.lines.push_back(line);
  return run;
}

std::string Repeat(std::string_view piece, size_t bytes) {
  std::string s;
  while (s.size() + piece.size() <= bytes) s += piece;
  return s;
}

TEST(LongName, AMillionCharactersAreSharedAndSavedInASmallAddressSpace) {
  if (kSanitized) GTEST_SKIP() << "a sanitizer reserves more address space than the limit allows";
  struct Case {
    const char* what;
    std::string name;
  };
  // Each within the driver's line of 1 MiB.
  const Case cases[] = {
      {"a million letters", std::string(1000000, 'a')},
      {"Hangul words", Repeat("김민수 ", 1000000)},
      {"mixed scripts", Repeat("محمد नमस्ते Zoë 민수 ", 1000000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zt::TempHome home;
    const Limited r = UnderAddressLimit("type \"" + c.name +
                                            "\"\ncall GameManager.StartGame\ncall MemoryController.Challenge\n"
                                            "wait 0.5\nselect wrong\nwait 2\npress ShareButton\nframes 2\n"
                                            "press SaveButton\nwait 2\ndump GameManager.UserName.text\nquit\n",
                                        home);
    EXPECT_EQ(r.exitCode, 0);
    bool shared = false, saved = false, dumped = false;
    for (const std::string& line : r.lines) {
      EXPECT_FALSE(line.starts_with("E ")) << line.substr(0, 200);
      // The link carries the whole argument: level, "&", the name, "&en&", the score.
      if (line.starts_with("P share ")) shared = line.size() - line.find("?result=") > c.name.size() * 4 / 3;
      saved = saved || line.starts_with("P save-jpeg ");
      dumped = dumped || (line.starts_with("J") && line.find(c.name) != std::string::npos);
    }
    EXPECT_TRUE(shared) << "no share line with the whole name in its link";
    EXPECT_TRUE(saved) << "no save line";
    EXPECT_TRUE(dumped) << "the dump does not hold the whole name";
  }
}

}  // namespace
