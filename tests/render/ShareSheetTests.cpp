// The window's share sheet and its way out to the browser.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/backend/sdl/LinkOpener.h"
#include "platform/backend/sdl/OverlayShare.h"
#include "platform/backend/sdl/SystemOverlay.h"
#include "tests/render/RenderedGame.h"

namespace {

namespace fs = std::filesystem;

struct Sheet {
  zt::RenderedGame game;
  zk::SystemOverlay overlay{game.Sdl(), *zt::SharedFonts()};
  std::vector<std::string> copied, opened;
  zk::OverlayShareSheet sheet{
      overlay,
      {[this](const std::string& t) { copied.push_back(t); }, [this](const std::string& u) { opened.push_back(u); }}};
  void Draw() {
    game.Draw();
    overlay.Draw(game.Renderer().LastViewport(), 0);
  }
  // The sheet's rows sit at the bottom of the canvas, the last one 116 units above its edge.
  void PressRow(int fromBottom) { Press({540, 1920 - 116 - 144.0f * static_cast<float>(fromBottom)}); }
  void Press(zk::Vec2 p) {
    overlay.PointerDown(p);
    overlay.PointerUp(p);
    Draw();
  }
};

const zk::ShareContent kContent{"Zorvik 결과",
                                "http://results.zorvik.example/level_result.php?result=QyY+Pj4/JmVzJjE="};

TEST(ShareSheet, EachActionGetsTheLink) {
  struct Case {
    int row;  // from the bottom: e-mail, open link, copy link
    std::vector<std::string> copied, opened;
  };
  const Case cases[] = {
      {2, {kContent.url}, {}},
      {1, {}, {kContent.url}},
      {0,
       {},
       {"mailto:?subject=Zorvik%20%EA%B2%B0%EA%B3%BC&body=http%3A%2F%2Fresults.zorvik.example%2Flevel_result.php%"
        "3Fresult%3DQyY%2BPj4%2FJmVzJjE%3D"}},
  };
  for (const Case& c : cases) {
    Sheet s;
    s.sheet.Open(kContent);
    s.Draw();
    EXPECT_TRUE(s.overlay.Modal());
    s.PressRow(c.row);
    EXPECT_EQ(s.copied, c.copied) << c.row;
    EXPECT_EQ(s.opened, c.opened) << c.row;
    s.Draw();
    EXPECT_FALSE(s.overlay.Modal()) << "the sheet closes once an action is chosen";
  }
}

// A system with a sheet of its own (a browser's) gets the share; ours opens only when it declines.
TEST(ShareSheet, TheSystemsOwnSheetFirst) {
  for (bool takes : {true, false}) {
    zt::RenderedGame game;
    zk::SystemOverlay overlay{game.Sdl(), *zt::SharedFonts()};
    std::vector<std::string> offered;
    zk::ShareActions actions;
    actions.share = [&](const zk::ShareContent& c) {
      offered.push_back(c.subject + " " + c.url);
      return takes;
    };
    zk::OverlayShareSheet sheet{overlay, actions};
    sheet.Open(kContent);
    EXPECT_EQ(offered, std::vector<std::string>{kContent.subject + " " + kContent.url}) << takes;
    EXPECT_EQ(overlay.Modal(), !takes) << takes;
  }
}

TEST(ShareSheet, ATouchAboveOrBackClosesItDoingNothing) {
  for (bool back : {false, true}) {
    Sheet s;
    s.sheet.Open(kContent);
    s.Draw();
    if (back)
      EXPECT_TRUE(s.overlay.BackKey());
    else
      s.Press({540, 200});
    s.Draw();
    EXPECT_FALSE(s.overlay.Modal());
    EXPECT_TRUE(s.copied.empty() && s.opened.empty());
  }
}

TEST(ShareSheet, ALinkThatWouldNotOpenIsShownToCopy) {
  Sheet s;
  s.sheet.LinkFailed(kContent.url);
  s.Draw();
  EXPECT_EQ(s.overlay.TopDialogTitle(), "The link could not be opened");
  std::vector<zk::Vec2> buttons = s.overlay.TopDialogButtons();
  ASSERT_EQ(buttons.size(), 2u);
  s.Press(buttons[0]);
  EXPECT_EQ(s.copied, std::vector<std::string>{kContent.url});
  EXPECT_FALSE(s.overlay.Modal());
}

// With no mail program the e-mail action's mailto: link fails to open: the notice shows and
// copies the result's link, which is what the player wanted to send; other links stay as they are.
TEST(ShareSheet, AMailThatWouldNotOpenOffersTheResultLink) {
  Sheet s;
  s.sheet.Open(kContent);
  s.Draw();
  s.PressRow(0);
  ASSERT_EQ(s.opened.size(), 1u);
  ASSERT_TRUE(s.opened[0].starts_with("mailto:"));
  s.sheet.LinkFailed(s.opened[0]);
  s.Draw();
  EXPECT_EQ(s.overlay.TopDialogBody(), kContent.url);
  s.Press(s.overlay.TopDialogButtons().at(0));
  EXPECT_EQ(s.copied, std::vector<std::string>{kContent.url});
  const std::string other = "mailto:?subject=x&body=y";
  s.sheet.LinkFailed(other);
  s.Draw();
  EXPECT_EQ(s.overlay.TopDialogBody(), other);
}

// Waits for the opener's thread to learn how the program ended.
std::vector<std::string> Failures(zk::LinkOpener& opener, bool expectSome) {
  std::vector<std::string> all;
  for (int i = 0; i < 300; ++i) {
    auto f = opener.TakeFailures();
    all.insert(all.end(), f.begin(), f.end());
    if (expectSome ? !all.empty() : i >= 50) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return all;
}

TEST(LinkOpener, FailuresAreKeptForThePlayer) {
  struct Case {
    std::string program;
    bool fails;
  };
  for (const Case& c : {Case{"true", false}, Case{"false", true}, Case{"no-such-opener-program", true}}) {
    zk::LinkOpener opener(c.program);
    opener.Open("http://example.invalid/a");
    std::vector<std::string> f = Failures(opener, c.fails);
    EXPECT_EQ(f, c.fails ? std::vector<std::string>{"http://example.invalid/a"} : std::vector<std::string>{})
        << c.program;
  }
}

TEST(LinkOpener, TheLinkIsOneArgumentNeverAShellLine) {
  fs::path dir = fs::path(::testing::TempDir()) / ("zorvik_opener_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // touch makes one file named by its one argument; a shell would split it and expand it.
  std::string link = (dir / "a;b $(echo c) 'd'&e").string();
  zk::LinkOpener opener("touch");
  opener.Open(link);
  EXPECT_TRUE(Failures(opener, false).empty());
  EXPECT_TRUE(fs::exists(link));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1);
  fs::remove_all(dir);
}

}  // namespace
