// A quit asked for by a click ends the window at once: the click is the last event the window gets,
// so a window that rests before it looks at the request stays up, popup drawn, for good.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/image/PngFile.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Layout.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/GameFixture.h"
#include "tests/support/Harness.h"
#include "tests/window/XSession.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr zk::Vec2 kCanvas{1080, 1920};

// Where the scene puts a node, as a click in the window's pixels.
struct Target {
  int x = 0, y = 0;
};

class QuitWindow {
 public:
  QuitWindow(const zt::XServer& x, const std::vector<std::string>& args, const fs::path& log) : x_(x) {
    std::vector<std::string> full{zt::BesideTest(ZORVIK_BINARY)};
    full.insert(full.end(), args.begin(), args.end());
    pid_ = zt::Spawn(full, {"DISPLAY=" + x.Display(), "SDL_AUDIODRIVER=dummy"}, log);
    for (auto end = Clock::now() + 20s; id_.empty() && Clock::now() < end;) {
      std::this_thread::sleep_for(50ms);
      std::istringstream found(x.Run("xdotool search --name '^Zorvik$'"));
      found >> id_;
    }
  }
  ~QuitWindow() {
    if (pid_ > 0) zt::WaitExit(pid_, 0s);  // kills what is still there
  }
  bool Open() const { return !id_.empty(); }
  pid_t Pid() const { return pid_; }
  void Ended() { pid_ = -1; }

  zk::render::Viewport View() const {
    std::istringstream lines(x_.Run("xdotool getwindowgeometry --shell " + id_));
    int w = 0, h = 0;
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("WIDTH=")) w = std::stoi(line.substr(6));
      if (line.starts_with("HEIGHT=")) h = std::stoi(line.substr(7));
    }
    return zk::render::FitDesign(w, h, kCanvas);
  }
  Target At(zk::Vec2 design) const {
    zk::render::Viewport v = View();
    return {static_cast<int>(static_cast<float>(v.x) + design.x * v.scale),
            static_cast<int>(static_cast<float>(v.y) + design.y * v.scale)};
  }
  void Click(Target t) {
    x_.Run("xdotool mousemove --window " + id_ + " " + std::to_string(t.x) + " " + std::to_string(t.y) + " click 1");
  }
  // Whether the window shows white all along a strip (a popup's panel), in design units.
  bool WhiteStrip(zk::Vec2 from, zk::Vec2 to, const fs::path& file) const {
    x_.Run("xwd -id " + id_ + " -silent | convert xwd:- " + file.string());
    std::optional<zk::RgbaImage> shot = zk::LoadPicturePng(file);
    if (!shot || shot->width == 0) return false;
    zk::render::Viewport v = zk::render::FitDesign(shot->width, shot->height, kCanvas);
    for (int i = 0; i <= 20; ++i) {
      float t = static_cast<float>(i) / 20;
      int px = static_cast<int>(static_cast<float>(v.x) + (from.x + (to.x - from.x) * t) * v.scale);
      int py = static_cast<int>(static_cast<float>(v.y) + (from.y + (to.y - from.y) * t) * v.scale);
      if (px < 0 || py < 0 || px >= shot->width || py >= shot->height) return false;
      const uint8_t* p = &shot->rgba[static_cast<size_t>(py * shot->width + px) * 4];
      if (p[0] < 240 || p[1] < 240 || p[2] < 240) return false;
    }
    return true;
  }

 private:
  const zt::XServer& x_;
  pid_t pid_ = -1;
  std::string id_;
};

// The centre of a node of the real scene, in design units from the canvas's corner.
zk::Vec2 DesignPoint(const std::string& name) {
  zt::GameFixture game;
  zk::SceneObject* node = game.GetScene().FindObject(name);
  EXPECT_NE(node, nullptr) << name;
  if (!node) return {};
  zk::ApplyGridLayouts(game.GetScene().Root());
  return zk::WorldBox(*node).center;
}

struct QuitCase {
  const char* name;
  std::vector<std::string> args;
  const char* opener;  // clicked until the popup shows; none when it shows by itself
  const char* quitButton;
};

TEST(WindowQuit, AClickThatQuitsEndsTheProcessAtOnce) {
  for (const char* tool : {"Xvfb", "xdotool", "xwd", "convert"})
    if (!zt::Have(tool)) GTEST_SKIP() << tool << " is missing: ./zorvik.sh test installs it";
  const fs::path shots = fs::path(zt::BesideTest(ZORVIK_WINDOW_SHOTS)) / "quit";
  fs::create_directories(shots);
  const QuitCase cases[] = {
      {"yes-in-the-quit-popup", {}, "QuitButton", "CloseOK"},
      {"ok-in-the-no-network-popup", {"--network", "none"}, nullptr, "NetworkOK"},
  };
  zt::XServer x;
  ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
  for (const QuitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const zk::Vec2 quit = DesignPoint(c.quitButton);
    const zk::Vec2 opener = c.opener ? DesignPoint(c.opener) : zk::Vec2{};
    zt::TempHome home;
    std::vector<std::string> args{"--home", home.Path().string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    QuitWindow window(x, args, shots / (std::string(c.name) + ".log"));
    ASSERT_TRUE(window.Open()) << "no window came up";
    // The popup's white panel, above its title: the screen under it is dark there.
    const zk::Vec2 stripFrom{kCanvas.x / 2 - 300, kCanvas.y / 2 - 240}, stripTo{kCanvas.x / 2 + 300, stripFrom.y};
    const fs::path shot = shots / (std::string(c.name) + ".png");
    bool shown = false;
    for (auto end = Clock::now() + 30s; !shown && Clock::now() < end;) {
      if (c.opener) window.Click(window.At(opener));  // the splash takes clicks until it goes
      shown = window.WhiteStrip(stripFrom, stripTo, shot);
      if (!shown) std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(shown) << "the popup did not show; see " << shot;
    window.Click(window.At(quit));
    EXPECT_EQ(zt::WaitExit(window.Pid(), 10s), 0) << "the window stayed after the click that quits";
    window.Ended();
  }
}

}  // namespace
