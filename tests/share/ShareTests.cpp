/*
 * Checks what a press on Share produces: the subject and link handed to the platform, the PNG left
 * in the cache, and the error logged when that PNG cannot be written. The in-process tests set the
 * game's fields, call Share.ClickShare, step a frame and read the recorded "P share" lines or the
 * rendered pixels. The driver tests run a script through RunScript and read its printed lines and
 * dumps. The share goes out at the end of a frame, so a press needs a frame after it before there
 * is anything to check.
 */
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Assets/Scripts/Capture.h"
#include "Assets/Scripts/Share.h"
#include "platform/render/SoftwareCameras.h"
#include "tests/image/Decode.h"
#include "tests/render/RenderedGame.h"
#include "tests/share/Base64Decode.h"
#include "tests/support/Harness.h"

namespace {

using Text = std::optional<std::string>;
// Everything before the payload: cutting kBase.size() characters off a link leaves just the
// Base64.
const std::string kBase = "http://results.zorvik.example/level_result.php?result=";

struct LinkCase {
  // An unset field leaves its slot empty but keeps the separators, so four unset fields give
  // "&&&".
  Text level, name, lang, score;
  std::string argument;
  std::string subject;
  bool otherLine;  // "기타" in the debug log
};

std::vector<std::string> ShareLines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  // The prefix is 8 characters long, so what is kept is the subject, a tab and the link.
  for (const std::string& l : lines)
    if (l.starts_with("P share ")) out.push_back(l.substr(8));
  return out;
}

TEST(Share, LinkAndSubjectForEachResult) {
  // The language is matched exactly: "kr" gets the Korean subject, while "KR" gets the English one
  // and the extra debug line, as do "en", "fr" and an empty language. A name is joined in as it
  // is, so "a&b" brings a separator of its own.
  const LinkCase cases[] = {
      {"A", "abc", "en", "87", "A&abc&en&87", "Zorvik results", true},
      {"S", "김민수", "kr", "97", "S&김민수&kr&97", "Zorvik 결과", false},
      {"B", "a&b", "jp", "50", "B&a&b&jp&50", "Zorvikの結果", false},
      {"C", ">>>?", "es", "1", "C&>>>?&es&1", "Resultados de la Zorvik", false},
      {"D", "x", "KR", "30", "D&x&KR&30", "Zorvik results", true},
      {"E", "???", "", "12", "E&???&&12", "Zorvik results", true},
      {"F", "y", "fr", "0", "F&y&fr&0", "Zorvik results", true},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt, "&&&", "Zorvik results", true},
  };
  zt::GameFixture game;
  for (const LinkCase& c : cases) {
    // One game serves all the cases; without this the second case would count two shares.
    game.ClearLines();
    game.Game().level = c.level;
    game.Game().name = c.name;
    game.Game().lang = c.lang;
    game.Game().score = c.score;
    game.CallOperation("Share", "ClickShare");
    EXPECT_TRUE(ShareLines(game.Lines()).empty()) << "the sheet opens at the end of the frame, not before";
    game.Frames(1);
    std::vector<std::string> shares = ShareLines(game.Lines());
    ASSERT_EQ(shares.size(), 1u) << c.argument;
    size_t tab = shares[0].find('\t');
    ASSERT_NE(tab, std::string::npos);
    EXPECT_EQ(shares[0].substr(0, tab), c.subject);
    std::string link = shares[0].substr(tab + 1);
    ASSERT_TRUE(link.starts_with(kBase)) << link;
    auto decoded = zt::DecodeBase64(link.substr(kBase.size()));
    ASSERT_TRUE(decoded) << link;
    EXPECT_EQ(*decoded, c.argument);
    EXPECT_EQ(game.HasLine("D 기타"), c.otherLine) << c.argument;
  }
}

TEST(Share, TheLinkCarriesTheBase64Raw) {
  // "+", "/" and "=" stand unescaped; one and two padding characters.
  const std::pair<std::string, std::string> cases[] = {
      {"C&>>>?&es&1", "QyY+Pj4/JmVzJjE="},
      {"A&abc&en&87", "QSZhYmMmZW4mODc="},
      {"S&김&kr&9", "UybquYAma3ImOQ=="},
  };
  zt::GameFixture game;
  for (const auto& [argument, base64] : cases) {
    game.ClearLines();
    // A name may hold "&", so the last two separators are searched from the end. In "C&>>>?&es&1"
    // they stand at 1, 6 and 9, which gives "C", ">>>?", "es" and "1".
    size_t a1 = argument.find('&'), a3 = argument.rfind('&'), a2 = argument.rfind('&', a3 - 1);
    game.Game().level = argument.substr(0, a1);
    game.Game().name = argument.substr(a1 + 1, a2 - a1 - 1);
    game.Game().lang = argument.substr(a2 + 1, a3 - a2 - 1);
    game.Game().score = argument.substr(a3 + 1);
    game.CallOperation("Share", "ClickShare");
    game.Frames(1);
    std::vector<std::string> shares = ShareLines(game.Lines());
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_TRUE(shares[0].ends_with("\t" + kBase + base64)) << shares[0];
  }
}

TEST(Share, TwoQuickPressesShareTwice) {
  zt::GameFixture game;
  game.Game().lang = "kr";
  game.CallOperation("Share", "ClickShare");
  game.CallOperation("Share", "ClickShare");
  // Both presses wait for the end of this one frame, and neither may swallow the other.
  game.Frames(1);
  EXPECT_EQ(ShareLines(game.Lines()).size(), 2u);
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  // A file that is missing or cannot be opened gives an empty vector, not an exception.
  return {std::istreambuf_iterator<char>(in), {}};
}

// Waits for the picture the share hands to its writer thread; the rename makes it whole at once.
std::vector<uint8_t> AwaitFile(const std::filesystem::path& p) {
  // Gives up after 1000 naps of 10 ms, about 10 seconds, so a picture that never comes fails the
  // test instead of hanging it.
  for (int i = 0; i < 1000 && !std::filesystem::exists(p); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return ReadFile(p);
}

// The picture is the bottom of the screen as the frame drew it, W x (W x 1.426), as a PNG; on a
// screen shorter than that the rows above its top edge stay black.
TEST(Share, LeavesAPictureOfTheScreenInTheCache) {
  // The first two screens are taller than the picture; the third is shorter (1200 rows against
  // 1540) and so has the black rows.
  for (auto [w, h] : {std::pair{1080, 1920}, {720, 1280}, {1080, 1200}}) {
    // The options keep a pointer to the cameras, so they are declared before the game and
    // destroyed after it.
    zk::render::SoftwareCameras cameras(zt::SharedFonts());
    zt::GameOptions options;
    options.media.cameras = &cameras;
    options.screen = {static_cast<float>(w), static_cast<float>(h)};
    zt::RenderedGame g(options);
    g.Frames(1);
    g.Game().CallOperation("Share", "ClickShare");
    g.Frames(1);  // drawn on the surface, then taken at the end of the same frame
    auto png = zt::DecodePng(AwaitFile(g.Game().Home() / ".cache/zorvik/shared img.jpg"));
    ASSERT_TRUE(png) << w << "x" << h;
    int ph = Capture::PictureHeight(w);
    ASSERT_EQ(png->width, w);
    ASSERT_EQ(png->height, ph);
    int wrong = 0;
    for (int y = 0; y < ph; ++y)
      for (int x = 0; x < w; x += 7) {
        int screenY = h - ph + y;  // the picture's bottom row is the screen's
        // At 1080x1200 the picture is 1540 high, so row 0 maps to screen row -340: rows 0 to 339
        // must be black, and row 340 is the screen's row 0.
        zk::Color want = screenY >= 0 ? g.Pixel(x, screenY) : zk::Color{0, 0, 0, 255};
        const uint8_t* got = png->Row(y) + x * 3;
        // Adds at most 1 for each sampled pixel, so a bad picture gives one failure with a total
        // rather than thousands of them.
        wrong += got[0] != want.r || got[1] != want.g || got[2] != want.b;
      }
    EXPECT_EQ(wrong, 0) << w << "x" << h;
  }
}

TEST(Share, PictureHeightIsTruncatedSinglePrecision) {
  // 720 x 1.426 is 1026.72 and gives 1026, where rounding would give 1027.
  const std::pair<int, int> cases[] = {{1080, 1540}, {720, 1026}, {1440, 2053}, {1, 1}, {0, 0}};
  for (auto [w, h] : cases) EXPECT_EQ(Capture::PictureHeight(w), h) << w;
}

TEST(Share, EndToEndThroughTheDriver) {
  zt::TempHome home;
  zt::RunOptions options;
  options.home = &home;
  zt::RunResult r = zt::RunScript(
      "type \"a&b\"\n"
      "call GameManager.StartGame\ncall MemoryController.Challenge\nwait 0.5\nselect wrong\nwait 2\n"
      "press ShareButton\nframes 1\ndump Share\nquit\n",
      options);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto dump = r.LastDump();
  std::string cache = (home.Path() / ".cache/zorvik/shared img.jpg").string();
  EXPECT_TRUE(r.HasLine("P write-png " + cache + " 1080x1540")) << r.out;
  EXPECT_TRUE(r.HasLine("P share Zorvik results\t" + dump["Share.FinalURL"].get<std::string>())) << r.out;
  EXPECT_EQ(dump["Share.argumetStr"], "N&a&b&en&0");  // the language the start derived
  EXPECT_EQ(dump["Share.Subject"], "Zorvik results");
  EXPECT_EQ(dump["Share.FinalURL"], kBase + dump["Share.encryptedArgument"].get<std::string>());
  // Read without waiting: the file has to be in place by the time the run returns.
  auto png = zt::DecodePng(ReadFile(cache));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 1080);
  EXPECT_EQ(png->height, 1540);
}

TEST(Share, TheHostIsASetting) {
  zt::RunOptions options;
  options.args = {"--set", "Share.resultHost=scores.test"};
  zt::RunResult r = zt::RunScript("call Share.ClickShare\nframes 1\ndump Share.FinalURL\n", options);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The payload decodes to "&&en&": no game was started, so level, name and score are empty.
  EXPECT_EQ(r.LastDump()["Share.FinalURL"], "http://scores.test/level_result.php?result=JiZlbiY=") << r.out;
}

// A share picture that cannot be written is said once, as an error, whatever stopped it: a full
// disk (a small tmpfs over the cache, in a mount namespace of a child of its own, where the
// machine lets root make one) or a folder standing where the file goes.
struct UnwritableCase {
  const char* what;
  bool fullDisk;
  const char* why;
};

// Runs the share in a child process; exit 77 when the child cannot have its own mount.
zt::RunResult ShareInChild(const zt::TempHome& home, bool fullDisk, bool& skipped) {
  const std::filesystem::path cache = home.Path() / ".cache";
  std::filesystem::create_directories(cache / "zorvik");
  // The folder stands at the picture's own path, so writing the data can succeed and only the
  // final rename fails.
  if (!fullDisk) std::filesystem::create_directories(cache / "zorvik/shared img.jpg/in the way");
  int out[2];
  EXPECT_EQ(::pipe(out), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    // The mounts are made private first, so that the tmpfs stays in this child's namespace and
    // does not spread to the machine's. The tmpfs then covers the cache folder, and 16k is too
    // small for the picture.
    if (fullDisk && (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                     ::mount("tmpfs", cache.c_str(), "tmpfs", 0, "size=16k") != 0))
      ::_exit(77);
    zt::RunOptions options;
    options.home = &home;
    zt::RunResult r = zt::RunScript("call Share.ClickShare\nframes 1\nwait 1\nquit\n", options);
    // What goes through the pipe is the exit code, a newline, then the output as it was printed.
    const std::string bytes = std::to_string(r.exitCode) + "\n" + r.out;
    // A write to a pipe may take only part of the bytes, so it goes on from where the last one
    // stopped.
    for (size_t at = 0; at < bytes.size();) {
      const ssize_t n = ::write(out[1], bytes.data() + at, bytes.size() - at);
      if (n <= 0) ::_exit(3);
      at += static_cast<size_t>(n);
    }
    ::_exit(0);
  }
  ::close(out[1]);
  std::string got;
  char buf[4096];
  // Read to the end before waiting for the child: output larger than the pipe holds would block
  // the child, and both would wait forever. The end comes only once the parent's own write end is
  // closed too.
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  ::close(out[0]);
  int status = -1;
  ::waitpid(pid, &status, 0);
  skipped = WIFEXITED(status) && WEXITSTATUS(status) == 77;
  zt::RunResult r;
  const size_t nl = got.find('\n');
  // A child that died before reporting leaves exitCode at -1, which the caller's check for 0
  // catches.
  if (nl == std::string::npos) return r;
  r.exitCode = std::stoi(got.substr(0, nl));
  r.out = got.substr(nl + 1);
  return r;
}

TEST(Share, APictureThatCannotBeWrittenIsOneErrorLine) {
  const UnwritableCase cases[] = {
      {"full disk", true, ": write: No space left on device"},
      {"a folder in the way", false, ": rename: Is a directory"},
  };
  for (const UnwritableCase& c : cases) {
    zt::TempHome home;
    bool skipped = false;
    zt::RunResult r = ShareInChild(home, c.fullDisk, skipped);
    if (skipped) {
      std::cout << "[ SKIPPED  ] " << c.what << ": no mount namespace here\n";
      continue;
    }
    ASSERT_EQ(r.exitCode, 0) << c.what;
    const std::string file = (home.Path() / ".cache/zorvik/shared img.jpg").string();
    EXPECT_TRUE(r.HasLine("P write-png " + file + " 1080x1540")) << c.what;
    EXPECT_EQ(r.Count("E share picture: " + file + c.why), 1u) << c.what << "\n" << r.out;
    // Counts the words anywhere in a line, so a second report with other wording is caught as
    // well.
    size_t mentions = 0;
    for (const std::string& l : r.Lines()) mentions += l.find("share picture") != std::string::npos;
    EXPECT_EQ(mentions, 1u) << c.what << "\n" << r.out;
  }
}

}  // namespace
