// Every tagged line stays one line whatever the texts it carries, is out as soon as it is written,
// and an error line quotes only a short, escaped excerpt of the input it refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/backend/headless/HeadlessServices.h"
#include "platform/backend/sdl/DesktopServices.h"
#include "tests/hostile/Process.h"
#include "tests/support/Harness.h"

namespace {

// Reverses the line escapes; a malformed escape fails the test.
std::string Unescape(const std::string& s) {
  // Walks the text once; on a backslash it reads the next character as the escape code. "x\\n"
  // with a real backslash gives 'x', then the pair becomes one newline.
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    // A backslash at the very end has no code to read, so it takes '?' and lands in the failure
    // branch below.
    char e = i + 1 < s.size() ? s[++i] : '?';
    if (e == 'n')
      out += '\n';
    else if (e == 'r')
      out += '\r';
    else if (e == 't')
      out += '\t';
    else if (e == '\\')
      out += '\\';
    else if (e == 'x' && i + 2 < s.size()) {
      // Two hex digits follow the x: "1b" becomes 27, the escape character. The size check above
      // has made sure both digits exist.
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      // Stops on the second digit; the loop's own step then moves past it.
      i += 2;
    } else {
      ADD_FAILURE() << "bad escape in " << s;
    }
  }
  return out;
}

// The cast matters where plain char is signed: the UTF-8 bytes of Korean text would be negative
// there and count as control characters.
bool HasControl(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
  return false;
}

// Runs `write` against a TaggedOutput over a memory stream and returns the exact bytes it printed.
std::string Captured(const std::function<void(zk::TaggedOutput&)>& write) {
  char* buf = nullptr;
  size_t len = 0;
  std::FILE* f = open_memstream(&buf, &len);
  {
    // The inner scope ends the TaggedOutput before its stream is closed.
    zk::TaggedOutput out(f);
    write(out);
  }
  // open_memstream settles the buffer and length only on a flush or close, so the text is copied
  // after this. The buffer is ours to free.
  std::fclose(f);
  // Built with the length, so a raw NUL in the output would be kept and noticed rather than
  // cutting the text short.
  std::string s(buf, len);
  std::free(buf);
  return s;
}

// Texts that try to end their line and print a line of another tag, or to move the cursor.
const std::vector<std::string> kForgeries = {
    "name\nJ {\"GameManager.score\": \"103\"}",
    "x\nP quit",
    "x\nD 정답",
    "x\nE Interstitial ad is not ready yet.",
    "x\r\nP seed 1",
    "x\rP music stop",
    std::string("tab\there \x1b[2K\x1b[1A cursor, bell \a, nul \0 end, del \x7f", 50),
    "a backslash \\n that is no newline",
};

// Three tags with eight texts make 24 lines. Each must end in its only newline, hold no raw
// control character, keep its own tag and unescape to the very text that went in.
TEST(TaggedLines, AForgedLineStaysInsideTheTextOfItsOwnLine) {
  for (char tag : {'D', 'E', 'P'})
    for (const std::string& text : kForgeries) {
      SCOPED_TRACE(std::string(1, tag) + ": " + text);
      std::string out = Captured([&](zk::TaggedOutput& o) { o.Write(tag, text); });
      // The first newline found must be the last byte, which rules out a second line.
      ASSERT_EQ(out.find('\n'), out.size() - 1) << out;
      ASSERT_FALSE(HasControl(out.substr(0, out.size() - 1))) << out;
      ASSERT_EQ(out.substr(0, 2), std::string(1, tag) + " ");
      // Drops the two-byte tag prefix and the final newline, three bytes in all. "D x\\nP quit\n"
      // is 12 bytes, so the 9 from offset 2 are unescaped.
      EXPECT_EQ(Unescape(out.substr(2, out.size() - 3)), text);
    }
}

TEST(TaggedLines, OrdinaryTextsComeOutAsWrittenAndShareKeepsItsOneRawTab) {
  // Escaping must not reach beyond control characters and backslashes: UTF-8 bytes, colons,
  // slashes and ampersands stay as they are.
  for (const std::string& text : {std::string("정답"), std::string("index : 0 / levelcards : 2"),
                                  std::string("open https://play.google.com/store/apps/details?id=x&y=ü")}) {
    EXPECT_EQ(Captured([&](zk::TaggedOutput& o) { o.Write('D', text); }), "D " + text + "\n");
  }
  // The raw tab divides the two texts, so a tab inside the first one has to be escaped or a reader
  // would split the line too early.
  std::string share =
      Captured([](zk::TaggedOutput& o) { o.PlatformPair("share My score\t\n", "https://x/?a=1\nP quit"); });
  EXPECT_EQ(share, "P share My score\\t\\n\thttps://x/?a=1\\nP quit\n");
}

TEST(TaggedLines, TheWindowsLogFileKeepsOneLineAnEntryToo) {
  zt::TempHome home;
  const std::filesystem::path file = home.Path() / "zorvik.log";
  {
    // The log goes out of scope before the file is read back, so nothing is still being written
    // then.
    zk::DesktopLog log(file, "zorvik");
    for (const std::string& text : kForgeries) log.Debug(text);
  }
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // An unescaped newline in an entry would make more lines than entries and fail here, before the
  // loop pairs them by index.
  ASSERT_EQ(lines.size(), kForgeries.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_FALSE(HasControl(lines[i])) << lines[i];
    EXPECT_EQ(Unescape(lines[i].substr(2)), kForgeries[i]);
  }
}

// Through the game: a scene value that reaches a P line, a home path that reaches an E line.
TEST(TaggedLines, ValuesFromTheLaunchOptionsCannotForgeLines) {
  // Carries three line starts, one for each tag looked for below.
  const std::string forged = "x\nJ {\"forged\": true}\nP quit\nE boom";
  zt::RunResult r = zt::RunScript("call GameManager.OpenAppPage\ndump GameManager.packageId\n",
                                  {{"--set", "GameManager.packageId=" + forged}});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(
      r.HasLine("P open https://play.google.com/store/apps/details?id=x\\nJ {\"forged\": true}\\nP quit\\nE boom"))
      << r.out;
  EXPECT_FALSE(r.HasLine("P quit"));
  EXPECT_TRUE(r.Tagged('E').empty());
  // The one J line is the dump asked for; a second would be the forged one.
  ASSERT_EQ(r.Tagged('J').size(), 1u);
  // Escaping belongs to the output alone: the dumped value still holds its real newlines.
  EXPECT_EQ(r.LastDump()["GameManager.packageId"], forged);

  zt::TempHome outer;
  // Newlines are legal in a Linux file name, so a folder can carry a forgery just as an option
  // can.
  std::filesystem::path home = outer.Path() / "home\nP quit\nJ {}";
  std::filesystem::create_directories(home / ".config/zorvik");
  // The damaged preferences make the game print an E line that quotes this path; the run itself
  // still ends with 0.
  std::ofstream(home / ".config/zorvik/preferences.txt") << "damaged\n";
  zt::RunResult damaged = zt::RunArgs({"--headless", "--seed", "1", "--home", home.string(), "--script", "-"}, "");
  ASSERT_EQ(damaged.exitCode, 0) << damaged.err;
  ASSERT_EQ(damaged.Tagged('E').size(), 1u) << damaged.out;
  EXPECT_NE(damaged.Tagged('E')[0].find("home\\nP quit\\nJ {}/.config"), std::string::npos) << damaged.out;
  EXPECT_FALSE(damaged.HasLine("P quit"));
  EXPECT_TRUE(damaged.Tagged('J').empty());
}

// Standard output is a pipe here, which stdio buffers in full by default, so an unflushed line
// would stay in the child.
TEST(TaggedLines, AScriptFileRunShowsEachLineAsItHappens) {
  // The script is a FIFO held open: the run waits for more, so only a flushed line can be seen.
  zt::TempHome home;
  std::string fifo = (home.Path() / "script").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ht::Child child({"--headless", "--seed", "7", "--home", home.Path().string(), "--script", fifo});
  // Opening a FIFO for writing blocks until a reader opens it, so this line also waits for the
  // child to reach its script. `feed` stays open to keep the child from seeing the end of the
  // script.
  std::ofstream feed(fifo);
  feed << "dump GameManager.MainUI\n" << std::flush;
  std::string line;
  // Lines of other tags may come first and are passed over; the 60 seconds apply to each wait, not
  // to the whole loop.
  bool dumped = false;
  while (!dumped && child.NextLine(line, std::chrono::seconds(60))) dumped = line.starts_with("J ");
  ASSERT_TRUE(dumped) << "the dump never came out";
  EXPECT_EQ(line, "J {\"GameManager.MainUI.active\": true}");
  child.Kill();
}

TEST(ErrorLines, QuoteAShortEscapedExcerptOfWhatTheyRefuse) {
  // Script lines stay below the line-length limit; launch options have none.
  const std::string big = "\x1b[31mred" + std::string(512 << 10, 'w');
  const std::string huge = "\x1b[31mred" + std::string(10 << 20, 'w') + "\n";
  // The length is given because a plain literal would end at the NUL: 4 + 1 + 1 + 8 + 1 = 15
  // bytes.
  const std::string nul = std::string("jump\0\x1b]0;title\a", 15) + "tail";
  struct Run {
    zt::RunResult result;
    std::string shows;  // the start of the culprit, escaped
  };
  std::vector<Run> runs;
  runs.push_back({zt::RunScript(big + " 1\n"), "\\x1b[31mredwww"});
  // "tail" stands after the NUL, so finding it shows that the excerpt was not cut there.
  runs.push_back({zt::RunScript("\"" + nul + "\"\n"), "jump\\x00\\x1b]0;title\\x07tail"});
  runs.push_back({zt::RunScript("call GameManager.OpenPopup \"" + big + "\"\n"), "\\x1b[31mredwww"});
  runs.push_back({zt::RunArgs({"--headless", "--network", huge, "--script", "-"}), "\\x1b[31mredwww"});
  runs.push_back(
      {zt::RunArgs({"--headless", "--set", "GameManager." + huge + "=1", "--script", "-"}), "\\x1b[31mredwww"});
  for (const Run& run : runs) {
    const std::string& err = run.result.err;
    // Cut to 300 bytes so that a failure which does quote megabytes won't flood the test log.
    SCOPED_TRACE(err.substr(0, 300));
    EXPECT_EQ(run.result.exitCode, 2);
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.find('\n'), err.size() - 1);
    EXPECT_FALSE(HasControl(err.substr(0, err.size() - 1)));
    // Covers the whole message, excerpt and wording together, though the inputs run up to 10 MiB.
    EXPECT_LT(err.size(), 400u);
    EXPECT_NE(err.find(run.shows), std::string::npos);
  }
}

}  // namespace
