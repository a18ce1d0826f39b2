// The game in a real window under Xvfb, played with real input events (xdotool): the mouse on
// the start button and on cards, a name typed, Tab and Enter, a window resize. Each screen is
// checked in a screenshot (kept in the build folder), and the play, recorded with --record, is
// replayed headless to the same lines and the same final state.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/image/PngFile.h"
#include "platform/image/RgbImage.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Layout.h"
#include "platform/ui/TextInput.h"
#include "tests/image/Decode.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/GameFixture.h"
#include "tests/support/Harness.h"
#include "tests/window/Replayed.h"
#include "tests/window/XSession.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr zk::Vec2 kCanvas{1080, 1920};

using zt::Capture;
using zt::Have;
using zt::Occurrences;
using zt::ReadAll;
using zt::Tagged;
using zt::XServer;

const char* MissingTool() {
  for (const char* tool : {"Xvfb", "xdotool", "xwd"})
    if (!Have(tool)) return tool;
  return nullptr;
}

// Where a test keeps its screenshots, in the build folder.
fs::path ShotsFolder(const char* test) {
  fs::path dir = fs::path(zt::BesideTest(ZORVIK_WINDOW_SHOTS)) / test;
  fs::create_directories(dir);
  return dir;
}

const char* ConvertTool() { return fs::exists("/usr/bin/convert") ? "/usr/bin/convert" : "convert"; }

struct Shot {
  zk::RgbaImage image;
  zk::render::Viewport view;

  zk::Color At(int x, int y) const {
    const uint8_t* p = &image.rgba[static_cast<size_t>(y * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  // A design box (centre and size, offsets from the canvas centre) in the screenshot's pixels.
  void Rect(zk::Vec2 center, zk::Vec2 size, int& x0, int& y0, int& x1, int& y1) const {
    zk::Vec2 c{kCanvas.x / 2 + center.x, kCanvas.y / 2 + center.y};
    x0 = std::max(0, static_cast<int>(static_cast<float>(view.x) + (c.x - size.x / 2) * view.scale));
    y0 = std::max(0, static_cast<int>(static_cast<float>(view.y) + (c.y - size.y / 2) * view.scale));
    x1 = std::min(image.width, static_cast<int>(static_cast<float>(view.x) + (c.x + size.x / 2) * view.scale));
    y1 = std::min(image.height, static_cast<int>(static_cast<float>(view.y) + (c.y + size.y / 2) * view.scale));
  }
  // The share of a box's pixels that `wanted` accepts.
  template <class F>
  double Share(zk::Vec2 center, zk::Vec2 size, F wanted) const {
    int x0, y0, x1, y1, hits = 0, all = 0;
    Rect(center, size, x0, y0, x1, y1);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x, ++all) hits += wanted(At(x, y)) ? 1 : 0;
    return all ? static_cast<double>(hits) / all : 0;
  }
  // Cards: white squares of at least a card's size, counted as connected regions.
  int Cards() const {
    int w = image.width, h = image.height, minSide = static_cast<int>(100 * view.scale);
    std::vector<int> seen(static_cast<size_t>(w * h), 0);
    auto white = [&](int x, int y) {
      zk::Color c = At(x, y);
      return c.r > 248 && c.g > 248 && c.b > 248;
    };
    int cards = 0;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (seen[static_cast<size_t>(y * w + x)] || !white(x, y)) continue;
        int minX = x, maxX = x, minY = y, maxY = y;
        long count = 0;
        stack.push_back({x, y});
        seen[static_cast<size_t>(y * w + x)] = 1;
        while (!stack.empty()) {
          auto [px, py] = stack.back();
          stack.pop_back();
          ++count;
          minX = std::min(minX, px), maxX = std::max(maxX, px), minY = std::min(minY, py), maxY = std::max(maxY, py);
          const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
          for (int k = 0; k < 4; ++k) {
            int nx = px + dx[k], ny = py + dy[k];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[static_cast<size_t>(ny * w + nx)] || !white(nx, ny))
              continue;
            seen[static_cast<size_t>(ny * w + nx)] = 1;
            stack.push_back({nx, ny});
          }
        }
        int bw = maxX - minX + 1, bh = maxY - minY + 1;
        bool square = std::abs(bw - bh) <= std::max(bw, bh) / 8;
        // A card's corners are only slightly rounded; a round button's are not there at all.
        int cornered = 0;
        for (int cx : {minX + bw * 7 / 100, maxX - bw * 7 / 100})
          for (int cy : {minY + bh * 7 / 100, maxY - bh * 7 / 100}) cornered += white(cx, cy) ? 1 : 0;
        // And a white frame all round the picture: a white letter or a white picture has none.
        int frame = 0, framed = 0;
        for (int t = 15; t <= 85; ++t) {
          int along = minX + bw * t / 100, down = minY + bh * t / 100;
          for (auto [fx, fy] : {std::pair{along, minY + bh * 5 / 100}, std::pair{along, maxY - bh * 5 / 100},
                                std::pair{minX + bw * 5 / 100, down}, std::pair{maxX - bw * 5 / 100, down}}) {
            ++frame;
            framed += white(fx, fy) ? 1 : 0;
          }
        }
        if (bw >= minSide && square && cornered >= 3 && framed * 10 >= frame * 9) ++cards;
      }
    return cards;
  }
};

bool Light(zk::Color c) { return c.r > 200 && c.g > 200 && c.b > 200; }
bool Amber(zk::Color c) { return c.r > 220 && c.g > 150 && c.b < 90; }
// The window around the canvas is near black; the canvas's darkest blue is far from it.
bool Letterbox(zk::Color c) { return c.r < 24 && c.g < 24 && c.b < 40; }
bool StartShown(const Shot& s) { return s.Share({0, 60}, {560, 120}, Amber) > 0.5; }
bool LowestGradeShown(const Shot& s) {
  return s.Share({-440, -200}, {40, 700}, [](zk::Color c) { return c.r == 130 && c.g == 130 && c.b == 140; }) > 0.3;
}

// How long a window may take to show what was asked of it: long enough for a sanitizer's build
// on a busy machine, and only ever waited out when it never comes.
constexpr auto kPatience = 40s;

// Polls `ready` until it holds or the patience runs out; whether it held.
template <class F>
bool WaitUntil(F ready, std::chrono::steady_clock::duration patience = kPatience) {
  auto end = std::chrono::steady_clock::now() + patience;
  for (;;) {
    if (ready()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(100ms);
  }
}

class Window {
 public:
  Window(const XServer& x, const std::vector<std::string>& args, const fs::path& log, std::vector<std::string> env = {})
      : x_(x) {
    std::vector<std::string> full{zt::BesideTest(ZORVIK_BINARY)};
    full.insert(full.end(), args.begin(), args.end());
    env.push_back("DISPLAY=" + x.Display());
    env.push_back("SDL_AUDIODRIVER=dummy");
    pid_ = zt::Spawn(full, env, log);
    WaitUntil([&] {
      std::istringstream found(x.Run("xdotool search --pid " + std::to_string(pid_) + " --name '^Zorvik$'"));
      found >> id_;
      return !id_.empty();
    });
    // The splash goes: the main screen's amber start button shows.
    if (!id_.empty()) WaitFor(log.parent_path() / "0-started.png", [](const Shot& s) { return StartShown(s); });
  }
  ~Window() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      zt::WaitExit(pid_, 5s);
    }
  }
  bool Open() const { return !id_.empty(); }
  // Closing it as the desktop does: SDL turns SIGTERM into a quit event.
  int Close() {
    ::kill(pid_, SIGTERM);
    int rc = zt::WaitExit(pid_, 20s);
    pid_ = -1;
    return rc;
  }

  zk::render::Viewport View() const {
    std::string geometry = x_.Run("xdotool getwindowgeometry --shell " + id_);
    int w = 0, h = 0;
    std::istringstream lines(geometry);
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("WIDTH=")) w = std::stoi(line.substr(6));
      if (line.starts_with("HEIGHT=")) h = std::stoi(line.substr(7));
    }
    return zk::render::FitDesign(w, h, kCanvas);
  }
  // A click at a design point (offset from the canvas centre).
  void Click(zk::Vec2 design) {
    zk::render::Viewport v = View();
    int px = static_cast<int>(static_cast<float>(v.x) + (kCanvas.x / 2 + design.x) * v.scale);
    int py = static_cast<int>(static_cast<float>(v.y) + (kCanvas.y / 2 + design.y) * v.scale);
    x_.Run("xdotool mousemove --window " + id_ + " " + std::to_string(px) + " " + std::to_string(py) + " click 1");
  }
  void Keys(const std::string& keys) { x_.Run("xdotool key --window " + id_ + " --delay 60 " + keys); }
  void Type(const std::string& text) { x_.Run("xdotool type --window " + id_ + " --delay 60 '" + text + "'"); }
  // The window's corner at the screen's, so that it can grow to the screen's size.
  void MoveToCorner() { x_.Run("xdotool windowmove --sync " + id_ + " 0 0"); }
  // Resized, and drawn again at the new size: the letterbox round the canvas, the canvas inside it.
  void Resize(int w, int h, const fs::path& file) {
    x_.Run("xdotool windowsize " + id_ + " " + std::to_string(w) + " " + std::to_string(h));
    WaitFor(file, [&](const Shot& s) {
      if (s.image.width != w || s.image.height != h) return false;
      int cx = w / 2, cy = h / 2, bandX = static_cast<int>(s.view.x), bandY = static_cast<int>(s.view.y);
      bool band = bandY >= 4 ? Letterbox(s.At(cx, bandY / 2)) : bandX < 4 || Letterbox(s.At(bandX / 2, cy));
      return band && !Letterbox(s.At(cx, cy));
    });
  }
  Shot Screenshot(const fs::path& file) {
    x_.Run("xwd -id " + id_ + " -silent | " + ConvertTool() + " xwd:- " + file.string());
    Shot s;
    if (auto img = zk::LoadPicturePng(file)) s.image = std::move(*img);
    s.view = zk::render::FitDesign(s.image.width, s.image.height, kCanvas);
    return s;
  }
  // Screenshots until one shows what `ready` asks for; the last one taken either way, for the
  // test's own checks to say what was there instead.
  template <class F>
  Shot WaitFor(const fs::path& file, F ready) {
    Shot last;
    WaitUntil([&] {
      last = Screenshot(file);
      return !last.image.rgba.empty() && ready(last);
    });
    return last;
  }

 private:
  const XServer& x_;
  pid_t pid_ = -1;
  std::string id_;
};

// The design centre of a node, as an offset from the canvas centre.
zk::Vec2 Place(zk::SceneObject& node, zk::Scene& scene) {
  zk::ApplyGridLayouts(scene.Root());
  zk::Vec2 c = zk::WorldBox(node).center;
  return {c.x - kCanvas.x / 2, c.y - kCanvas.y / 2};
}

// The main screen, then the keyboard: Tab to the name input, type, Enter presses Start.
void MainThenStartByKeys(Window& window, const fs::path& mainShot, const fs::path& memoriseShot) {
  Shot main = window.Screenshot(mainShot);
  EXPECT_GT(main.Share({0, -520}, {1000, 200}, Light), 0.02) << "the title";
  EXPECT_GT(main.Share({0, 60}, {560, 120}, Amber), 0.5) << "the amber start button";
  EXPECT_EQ(main.Cards(), 0);
  window.Keys("Tab Tab Tab");  // the language and quit buttons of the top bar, then the name
  window.Type("Kim");
  window.Keys("Return");
  Shot memorise = window.WaitFor(memoriseShot, [](const Shot& s) { return s.Cards() == 2; });
  EXPECT_EQ(memorise.Cards(), 2) << "two pictures to remember";
  EXPECT_GT(memorise.Share({0, 640}, {1000, 200}, Light), 0.01) << "the hint to touch";
}

// A run of seed 11 played to its end by a wrong touch on the first board: the result screen of
// the lowest grade. The same run, headless and in step, says where the cards are.
void ToTheLowestGrade(Window& window, const fs::path& shots) {
  zt::GameOptions options;
  options.seed = 11;
  zt::GameFixture game(options);
  MainThenStartByKeys(window, shots / "1-main.png", shots / "2-memorise.png");
  game.GetScene().FindComponent<zk::TextInput>()->SetText("Kim");
  ASSERT_TRUE(game.Press("StartButton"));
  window.Click({0, 300});
  ASSERT_TRUE(game.Press("NextButton"));
  game.Wait(1.0);
  window.WaitFor(shots / "3-quest.png", [](const Shot& s) { return s.Cards() == 3; });
  window.Click(Place(*game.AnyWrong(), game.GetScene()));
  ASSERT_TRUE(LowestGradeShown(window.WaitFor(shots / "4-result.png", LowestGradeShown)));
}

TEST(Window, APlayerPlaysARunWithMouseAndKeysAndTheRecordingReplaysToTheSameState) {
  if (const char* tool = MissingTool()) GTEST_SKIP() << tool << " is missing: ./zorvik.sh test installs it";
  const fs::path shots = zt::BesideTest(ZORVIK_WINDOW_SHOTS);
  fs::create_directories(shots);
  XServer x;
  ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
  zt::TempHome home, replayHome;
  const fs::path recording = shots / "play.txt";
  constexpr unsigned long long kSeed = 11;
  Window window(x, {"--home", home.Path().string(), "--seed", std::to_string(kSeed), "--record", recording.string()},
                shots / "window.log");
  ASSERT_TRUE(window.Open()) << "no window came up; see " << (shots / "window.log");

  // The same run, headless and in step, says where the cards are.
  zt::GameOptions options;
  options.seed = kSeed;
  zt::GameFixture game(options);
  auto& scene = game.GetScene();

  MainThenStartByKeys(window, shots / "1-main.png", shots / "2-memorise.png");
  game.GetScene().FindComponent<zk::TextInput>()->SetText("Kim");
  ASSERT_TRUE(game.Press("StartButton"));

  window.Click({0, 300});
  ASSERT_TRUE(game.Press("NextButton"));
  game.Wait(1.0);
  Shot quest = window.WaitFor(shots / "3-quest.png", [](const Shot& s) { return s.Cards() == 3; });
  EXPECT_EQ(quest.Cards(), 3);

  // A touch on a card in the window and on the same card in step; then, in the window, the next
  // grid of one more card.
  auto touch = [&](zk::SceneObject* card, int cardsAfter) {
    ASSERT_NE(card, nullptr);
    window.Click(Place(*card, scene));
    ASSERT_TRUE(game.Select(card));
    game.Wait(1.2);
    if (cardsAfter > 0) {
      Shot next = window.WaitFor(shots / "step.png", [&](const Shot& s) { return s.Cards() == cardsAfter; });
      EXPECT_EQ(next.Cards(), cardsAfter);
    }
  };
  for (int find = 0; find < 3; ++find) {
    // A narrower window: the cards move, the clicks follow.
    if (find == 2) window.Resize(520, 980, shots / "resized.png");
    touch(game.Newest(), 4 + find);
  }
  Shot grown = window.Screenshot(shots / "4-six-cards.png");
  EXPECT_EQ(grown.Cards(), 6) << "three finds add three cards";
  EXPECT_GT(grown.Share({0, -880}, {600, 100}, Light), 0.01) << "the step label";

  touch(game.AnyWrong(), 0);
  Shot result = window.WaitFor(shots / "5-result.png", LowestGradeShown);
  EXPECT_EQ(result.Cards(), 0);
  EXPECT_TRUE(LowestGradeShown(result)) << "three finds: the grey panel of the lowest grade";
  EXPECT_GT(result.Share({0, 360}, {900, 100}, Light), 0.02) << "the score line";
  EXPECT_EQ(game.Game().score, "3");

  EXPECT_EQ(window.Close(), 0);
  std::ifstream file(recording);
  std::string recorded((std::istreambuf_iterator<char>(file)), {});
  ASSERT_NE(recorded.find("\ndump\n"), std::string::npos) << "the recording did not end";
  for (const char* input : {"key tab", "type Kim", "key enter", "pointer down", "pointer up", "screen 520x980"})
    EXPECT_NE(recorded.find(input), std::string::npos) << "no " << input << " in the recording";

  std::string replay = Capture(zt::BesideTest(ZORVIK_BINARY) + " --headless --home " + replayHome.Path().string() +
                               " --script " + recording.string());
  std::ofstream(shots / "replay.txt") << replay;
  std::string windowState, replayState;
  std::istringstream a(recorded), b(replay);
  for (std::string line; std::getline(a, line);)
    if (line.starts_with("#J ")) windowState = line.substr(3);
  for (std::string line; std::getline(b, line);)
    if (line.starts_with("J ")) replayState = line.substr(2);
  ASSERT_FALSE(windowState.empty());
  EXPECT_EQ(replayState, windowState);
  EXPECT_EQ(Tagged(replay, ""), Tagged(recorded, "#"));
}

// Not recording, the game's scene is built while the window opens: the same screens come up, and
// keys and touches play them.
TEST(Window, WithoutARecordingTheSceneBuiltBesideTheWindowPlaysTheSame) {
  if (const char* tool = MissingTool()) GTEST_SKIP() << tool << " is missing: ./zorvik.sh test installs it";
  const fs::path shots = ShotsFolder("plain");
  XServer x;
  ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
  zt::TempHome home;
  Window window(x, {"--home", home.Path().string(), "--seed", "11"}, shots / "window.log");
  ASSERT_TRUE(window.Open()) << "no window came up; see " << (shots / "window.log");
  MainThenStartByKeys(window, shots / "1-main.png", shots / "2-memorise.png");
  window.Click({0, 300});
  EXPECT_EQ(window.WaitFor(shots / "3-quest.png", [](const Shot& s) { return s.Cards() == 3; }).Cards(), 3)
      << "a touch goes on to the board";
  EXPECT_EQ(window.Close(), 0);
  std::ifstream file(home.Path() / ".local/state/zorvik/zorvik.log");
  std::string log((std::istreambuf_iterator<char>(file)), {});
  for (const char* line : {"D setLanguage() >>> en", "D window: software renderer", "D window: first frame presented"})
    EXPECT_NE(log.find(line), std::string::npos) << "no " << line << " in the log";
}

// The share sheet and the dialogs of the system layer by keyboard alone: while one shows it has
// every key, with a ring of its own, and nothing under it is reached. The link opener is a stand-in
// on the PATH that notes each link and, as with no mail program, refuses mailto: links.
TEST(Window, TheShareSheetIsPlayedByKeyboardAndNothingUnderItIsReached) {
  if (const char* tool = MissingTool()) GTEST_SKIP() << tool << " is missing: ./zorvik.sh test installs it";
  const fs::path shots = ShotsFolder("sheet");
  XServer x;
  ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
  zt::TempHome home;
  const fs::path bin = home.Path() / "bin", opened = home.Path() / "opened.txt", recording = shots / "play.txt";
  fs::create_directories(bin);
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\necho \"$1\" >> '" << opened.string()
                                  << "'\ncase \"$1\" in mailto:*) exit 3;; esac\n";
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  Window window(x, {"--home", home.Path().string(), "--seed", "11", "--record", recording.string()},
                shots / "window.log", {"PATH=" + bin.string() + ":" + (path ? path : "/usr/bin:/bin")});
  ASSERT_TRUE(window.Open()) << "no window came up; see " << (shots / "window.log");

  ASSERT_NO_FATAL_FAILURE(ToTheLowestGrade(window, shots));

  auto shares = [&] { return Occurrences(ReadAll(recording), "#P share "); };
  // The sheet's pale panel over the lower part of the canvas.
  auto sheetShown = [](const Shot& s) {
    return s.Share({0, 700}, {900, 60}, [](zk::Color c) { return c.r >= 220 && c.g >= 228 && c.b >= 245; }) > 0.8;
  };
  window.Keys("Tab Tab Tab Return");  // the way home, Restart, Share
  ASSERT_TRUE(WaitUntil([&] { return shares() == 1; })) << "Enter on Share shares once";
  ASSERT_TRUE(sheetShown(window.WaitFor(shots / "5-sheet.png", sheetShown)));
  // The sheet's rows from the top: copy link, open link, e-mail, 144 units apart; a ring sits in
  // the gap above its row.
  auto ringOnOpenLink = [](const Shot& s) {
    return s.Share({0, 627}, {900, 6}, [](zk::Color c) { return c.b > 200 && c.r < 60; }) > 0.5;
  };
  Shot before = window.Screenshot(shots / "6-sheet-unfocused.png");
  EXPECT_FALSE(ringOnOpenLink(before));
  // With nothing of the sheet's focused Enter does nothing, least of all press Share again.
  window.Keys("Return Tab Tab");
  EXPECT_TRUE(ringOnOpenLink(window.WaitFor(shots / "7-sheet-open-link.png", ringOnOpenLink)))
      << "the ring of the sheet's own focus on its second row";
  window.Keys("Return");
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(opened) && !ReadAll(opened).empty(); })) << "open link";
  std::string link = ReadAll(opened);
  EXPECT_TRUE(link.starts_with("http://") && link.find("level_result.php?result=") != std::string::npos) << link;
  EXPECT_EQ(shares(), 1u) << "a key on the sheet reached Share under it";

  // Again from Share, which kept the game's focus; Up goes round to the last row, e-mail. With no
  // mail program the dialog offers the result's link, and Escape closes it.
  window.Keys("Return");
  ASSERT_TRUE(WaitUntil([&] { return shares() == 2; }));
  window.WaitFor(shots / "8-sheet-again.png", sheetShown);
  window.Keys("Up Return");
  ASSERT_TRUE(WaitUntil([&] { return Occurrences(ReadAll(opened), "mailto:") == 1; }));
  auto dialogShown = [](const Shot& s) {
    return s.Share({0, 0}, {700, 40}, [](zk::Color c) { return c.r >= 245 && c.g >= 245 && c.b >= 248; }) > 0.5;
  };
  ASSERT_TRUE(dialogShown(window.WaitFor(shots / "9-no-mail.png", dialogShown)));
  window.Keys("Escape");
  Shot after = window.WaitFor(shots / "10-closed.png", [&](const Shot& s) { return !dialogShown(s); });
  EXPECT_TRUE(LowestGradeShown(after)) << "Escape on the dialog closed it and left the result screen";
  EXPECT_EQ(shares(), 2u);
  EXPECT_EQ(window.Close(), 0);
}

// The name input edits as a desktop's inputs do, by real keys: the caret by character, Home,
// End, both deletes, select all, copy and paste through the X clipboard. The recording says what
// the input held after each key.
TEST(Window, TheNameInputEditsAtItsCaretWithTheDesktopsKeys) {
  if (const char* tool = MissingTool()) GTEST_SKIP() << tool << " is missing: ./zorvik.sh test installs it";
  const fs::path shots = ShotsFolder("input");
  XServer x;
  ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
  zt::TempHome home;
  const fs::path recording = shots / "play.txt";
  Window window(x, {"--home", home.Path().string(), "--record", recording.string()}, shots / "window.log");
  ASSERT_TRUE(window.Open()) << "no window came up; see " << (shots / "window.log");
  // What the input holds now: the last of the recording's lines for it.
  auto held = [&] {
    std::string last;
    std::istringstream lines(ReadAll(recording));
    for (std::string line; std::getline(lines, line);)
      if (line.starts_with("type ")) last = line.substr(5);
    return last;
  };
  auto holds = [&](const std::string& want) {
    WaitUntil([&] { return held() == want; });
    return held();
  };
  window.Keys("Tab Tab Tab");
  window.Type("Kim");
  EXPECT_EQ(holds("Kim"), "Kim");
  window.Keys("Left Left");
  window.Type("X");
  EXPECT_EQ(holds("KXim"), "KXim");
  window.Screenshot(shots / "1-caret-inside.png");
  window.Keys("Home");
  window.Type("A");
  EXPECT_EQ(holds("AKXim"), "AKXim");
  window.Keys("End BackSpace");
  EXPECT_EQ(holds("AKXi"), "AKXi");
  window.Keys("ctrl+a");
  window.Screenshot(shots / "2-all-selected.png");
  window.Keys("ctrl+c End ctrl+v");
  EXPECT_EQ(holds("AKXiAKXi"), "AKXiAKXi");
  window.Keys("Home Delete Right Delete");
  EXPECT_EQ(holds("KiAKXi"), "KiAKXi");
  window.Keys("ctrl+a BackSpace");
  EXPECT_EQ(holds("\"\""), "\"\"") << "select all, then Backspace, empties it";
  // A grapheme of several code points (a thumb with its skin tone) is the input's unit test's:
  // xdotool types a character beyond the keymap by remapping a key, and drops some under load.
  window.Type("Zoe");
  EXPECT_EQ(holds("Zoe"), "Zoe");
  window.Keys("BackSpace");
  EXPECT_EQ(holds("Zo"), "Zo");
  EXPECT_EQ(window.Close(), 0);
}

// A display named but out of reach (its server gone, a forwarded session over): the game's one
// line, what to do instead, exit code 2. No line of SDL's or of a library it went on to try (Wayland's
// "XDG_RUNTIME_DIR is invalid") comes before it.
TEST(Window, ADisplayOutOfReachGivesTheGamesOneLineAndExitCode2) {
  std::string display;
  for (int n = 917; n < 990 && display.empty(); ++n)
    if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) && !fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
      display = ":" + std::to_string(n);
  ASSERT_FALSE(display.empty());
  zt::TempHome home;
  const fs::path out = home.Path() / "out.txt";
  pid_t pid = zt::Spawn({zt::BesideTest(ZORVIK_BINARY), "--home", home.Path().string()},
                        {"DISPLAY=" + display, "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "XDG_RUNTIME_DIR="}, out);
  EXPECT_EQ(zt::WaitExit(pid, 60s), 2);
  std::ifstream file(out);
  std::string said((std::istreambuf_iterator<char>(file)), {});
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_TRUE(said.starts_with("zorvik: no display to open a window on (DISPLAY=" + display + " cannot be reached)"))
      << said;
  EXPECT_NE(said.find("--demo"), std::string::npos);
  EXPECT_NE(said.find("--headless"), std::string::npos);
}

namespace picture {

std::vector<uint8_t> Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A picture of the canvas, as a screenshot of it: its bottom rows are the canvas's bottom rows.
Shot OfCanvas(const zk::RgbImage& picture, const zk::render::Viewport& canvas) {
  Shot s;
  s.image.width = picture.width;
  s.image.height = picture.height;
  for (size_t i = 0; i < picture.rgb.size(); i += 3)
    s.image.rgba.insert(s.image.rgba.end(), {picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2], 255});
  s.view = {0, picture.height - canvas.h, canvas.w, canvas.h, canvas.scale, kCanvas};
  return s;
}

// Save and Share take the canvas the window shows, as a phone's screen: the canvas's width, as
// high as 1.426 widths, up from its bottom; what is above the buttons they hide is what the
// window showed just before, and the letterbox's black is nowhere in it.
void ExpectTheCanvas(const zk::RgbImage& picture, const Shot& window) {
  const zk::render::Viewport& v = window.view;
  ASSERT_EQ(picture.width, v.w) << "the canvas's width, not the window's " << window.image.width;
  ASSERT_EQ(picture.height, static_cast<int>(static_cast<float>(v.w) * 1.426f));
  Shot shot = OfCanvas(picture, v);
  int top = v.y + v.h - picture.height;
  int aboveButtons = static_cast<int>((1480 - kCanvas.y) * v.scale) + picture.height;  // Restart's top
  double diff = 0;
  long dark = 0, all = 0;
  for (int y = 0; y < aboveButtons; ++y)
    for (int x = 0; x < picture.width; ++x, ++all) {
      zk::Color p = shot.At(x, y), w = window.At(v.x + x, top + y);
      diff += std::abs(p.r - w.r) + std::abs(p.g - w.g) + std::abs(p.b - w.b);
      dark += Letterbox(p) ? 1 : 0;
    }
  ASSERT_GT(all, 0);
  EXPECT_LT(static_cast<double>(dark) / static_cast<double>(all), 0.01) << "a black band";
  EXPECT_LT(diff / 3 / static_cast<double>(all), 6.0) << "not what the window shows";
  EXPECT_GT(shot.Share({0, 360}, {900, 100}, Light), 0.01) << "the score line's ink";
  auto grey = [](zk::Color c) {
    return std::abs(c.r - 130) < 10 && std::abs(c.g - 130) < 10 && std::abs(c.b - 140) < 10;
  };
  EXPECT_GT(shot.Share({-440, -200}, {40, 700}, grey), 0.3) << "the lowest grade's grey panel";
}

}  // namespace picture

// A wide window and a narrow one, by real events: the result screen's Save writes a JPEG and
// Share a PNG, each a picture of the canvas drawn inside the letterbox.
TEST(Window, SaveAndShareTakeTheCanvasWhateverTheWindowsShape) {
  if (const char* tool = MissingTool()) GTEST_SKIP() << tool << " is missing: ./zorvik.sh test installs it";
  const fs::path shots = ShotsFolder("pictures");
  XServer x;
  ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
  zt::TempHome home;
  Window window(x, {"--home", home.Path().string(), "--seed", "11"}, shots / "window.log");
  ASSERT_TRUE(window.Open()) << "no window came up; see " << (shots / "window.log");
  ASSERT_NO_FATAL_FAILURE(ToTheLowestGrade(window, shots));

  const fs::path album = home.Path() / "Pictures/Zorvik", shared = home.Path() / ".cache/zorvik/shared img.jpg";
  auto saved = [&] {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(album, ec))
      if (e.path().extension() == ".jpg") return e.path();
    return fs::path();
  };
  struct Case {
    int w, h;
  };
  for (Case c : {Case{1200, 600}, Case{400, 900}}) {
    const std::string size = std::to_string(c.w) + "x" + std::to_string(c.h);
    SCOPED_TRACE(size);
    window.MoveToCorner();
    window.Resize(c.w, c.h, shots / (size + "-resized.png"));
    Shot shown = window.WaitFor(shots / (size + "-result.png"), LowestGradeShown);
    ASSERT_EQ(shown.image.width, c.w) << "the window kept its size";

    window.Click({165, 740});  // Save
    ASSERT_TRUE(WaitUntil([&] { return !saved().empty(); })) << "no picture in " << album;
    const fs::path jpeg = saved();
    std::optional<zk::RgbImage> picture;
    ASSERT_TRUE(WaitUntil([&] { return (picture = zt::DecodeJpeg(picture::Bytes(jpeg))).has_value(); })) << jpeg;
    picture::ExpectTheCanvas(*picture, shown);
    fs::copy_file(jpeg, shots / (size + "-saved.jpg"), fs::copy_options::overwrite_existing);
    fs::remove(jpeg);  // a save in the same second takes the same name
    // The save popup's OK, then the result screen as it was.
    auto popup = [](const Shot& s) {
      return s.Share({0, -130}, {100, 100}, [](zk::Color k) { return k.g > 150 && k.r < 120; }) > 0.2;
    };
    window.WaitFor(shots / (size + "-popup.png"), popup);
    window.Click({0, 150});
    ASSERT_TRUE(LowestGradeShown(window.WaitFor(shots / (size + "-back.png"), LowestGradeShown)));

    fs::remove(shared);
    window.Click({-165, 740});  // Share
    std::optional<zk::RgbaImage> png;
    ASSERT_TRUE(WaitUntil([&] { return (png = zk::LoadPicturePng(shared)).has_value(); })) << "no " << shared;
    zk::RgbImage rgb(png->width, png->height);
    for (size_t i = 0, o = 0; i < png->rgba.size(); i += 4, o += 3) std::copy_n(&png->rgba[i], 3, &rgb.rgb[o]);
    picture::ExpectTheCanvas(rgb, shown);
    window.Keys("Escape");
    ASSERT_TRUE(LowestGradeShown(window.WaitFor(shots / (size + "-unshared.png"), LowestGradeShown)));
  }
  EXPECT_EQ(window.Close(), 0);
}

}  // namespace
