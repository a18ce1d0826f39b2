// A recorded session in the window that does all the things whose effects come from outside the
// game's own frames (ads that open, count down, reward and close; a picture saved under a name
// read from the clock; a share) replays headless to the same state and the same lines.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/Layout.h"
#include "platform/ui/TextInput.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/GameFixture.h"
#include "tests/support/Harness.h"
#include "tests/window/Replayed.h"

namespace {

namespace fs = std::filesystem;
using zt::LastJson;
using zt::Occurrences;
using zt::ReadAll;
using zt::Tagged;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::set<std::string> Pictures(const fs::path& home) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(home, ec))
    if (e.path().extension() == ".jpg") names.insert(fs::relative(e.path(), home).string());
  return names;
}

// A run ended on a wrong card, the window made wide, its result saved (an interstitial follows, its "Learn more"
// tapped, closed by its close control) and shared (the sheet closed with Escape); home (another interstitial, closed
// with Back); the gift's rewarded ad watched to its reward and closed with Back. The replay runs in a fresh home at the
// window's path, so the saved picture's path reads the same to the byte.
TEST(Session, SavesSharesAndAdsInTheWindowReplayToTheSameStateAndLines) {
  for (const char* tool : {"Xvfb", "xdotool"})
    if (!zt::Have(tool)) GTEST_SKIP() << tool << " is missing: ./zorvik.sh test installs it";
  constexpr unsigned long long kSeed = 11;
  const std::string everyAd = "AdManager.percent=100";
  // The same game in step says where things are and which card is old.
  zt::GameOptions options;
  options.seed = kSeed;
  zt::GameFixture game(options);
  zk::Scene& scene = game.GetScene();
  auto at = [&](zk::SceneObject* node) {
    zk::ApplyGridLayouts(scene.Root());
    return zk::WorldBox(*node).center;
  };

  zt::XServer x;
  ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
  zt::TempHome dir;
  const fs::path home = dir.Path() / "home", windowHome = dir.Path() / "window-home";
  const fs::path shots = fs::path(zt::BesideTest(ZORVIK_WINDOW_SHOTS)) / "session";
  fs::create_directories(shots);
  const fs::path recording = shots / "play.txt";
  pid_t pid = zt::Spawn({zt::BesideTest(ZORVIK_BINARY), "--home", home.string(), "--seed", std::to_string(kSeed),
                         "--set", everyAd, "--record", recording.string()},
                        {"DISPLAY=" + x.Display(), "SDL_AUDIODRIVER=dummy"}, shots / "window.log");
  const std::string id = zt::WaitForWindow(x, pid);
  ASSERT_FALSE(id.empty()) << "no window came up";
  auto click = [&](zk::Vec2 design) { zt::ClickDesign(x, id, design); };
  auto back = [&] { x.Run("xdotool key --window " + id + " Escape"); };
  // Does something until the recording holds `text` `count` times, or the deadline passes; after
  // each act it waits a while for its line, so that an act is not repeated once it has worked.
  auto until = [&](const std::string& text, size_t count, const std::function<void()>& act,
                   std::chrono::seconds patience = 20s) {
    for (auto end = Clock::now() + patience; Clock::now() < end;) {
      if (act) act();
      for (auto settle = Clock::now() + 700ms; Clock::now() < settle; std::this_thread::sleep_for(50ms))
        if (Occurrences(ReadAll(recording), text) >= count) return true;
    }
    return false;
  };
  // The same, for one more of `text` than the recording holds now.
  auto more = [&](const std::string& text, const std::function<void()>& act, std::chrono::seconds patience = 20s) {
    return until(text, Occurrences(ReadAll(recording), text) + 1, act, patience);
  };
  auto press = [&](const char* name) { return [&, name] { click(at(scene.FindObject(name))); }; };

  // The splash takes clicks until it goes; the name input then takes the typing (twice, it may be:
  // the name is not what is looked at).
  auto* input = scene.FindComponent<zk::TextInput>();
  ASSERT_NE(input, nullptr);
  ASSERT_TRUE(more(
      "\ntype Kim",
      [&] {
        click(at(&input->Owner()));
        x.Run("xdotool type --window " + id + " --delay 60 Kim");
      },
      40s))
      << "the name input never took the name";
  input->SetText("Kim");
  ASSERT_TRUE(game.Press("StartButton"));
  ASSERT_TRUE(more("#D index : 0 / currentPair", press("StartButton"))) << "Start did not start";
  // The memorise screen: a touch below the cards goes on to the first quest.
  ASSERT_TRUE(game.Press("NextButton"));
  game.Wait(1.0);
  // The quest's grid shows as its music starts, its cards where the game in step has them.
  ASSERT_TRUE(more("#P music play GameBGM", [&] { click({540, 1650}); })) << "no quest";
  zk::SceneObject* wrong = game.AnyWrong();
  ASSERT_NE(wrong, nullptr);
  ASSERT_TRUE(more("#P sfx fx soundWrong", [&] { click(at(wrong)); })) << "the old card did not end the run";
  ASSERT_TRUE(game.Select(wrong));
  game.Wait(1.5);

  // A window wider than the canvas: the pictures are of the canvas inside its letterbox, in the
  // window and in the replay.
  ASSERT_TRUE(more("\nscreen 900x700\n", [&] { x.Run("xdotool windowsize " + id + " 900 700"); })) << "no resize";
  ASSERT_TRUE(more("#P save-jpeg ", press("SaveButton"))) << "Save saved nothing";
  ASSERT_TRUE(more("\nads event interstitial opened\n", nullptr)) << "no interstitial after the save";
  ASSERT_TRUE(more("\nads event interstitial clicked\n", [&] { click({540, 960 + 260}); })) << "Learn more";
  ASSERT_TRUE(more("\nads close\n", [&] { click({1080 - 110, 150}); })) << "the ad's close control";
  ASSERT_TRUE(more("#P sfx fx clickAC", press("SaveOK"))) << "the popup's OK";
  ASSERT_TRUE(more("#P share ", press("ShareButton"))) << "Share shared nothing";
  back();  // the share sheet, open since the share
  ASSERT_TRUE(more("#P ads show interstitial", press("HomeButton"))) << "home showed no interstitial";
  ASSERT_TRUE(more("\nads close\n", back)) << "Back did not close the interstitial";
  ASSERT_TRUE(more("#P ads show rewarded", press("RewardButton"))) << "the gift showed no rewarded ad";
  ASSERT_TRUE(more("\nads reward coins 10\n", nullptr)) << "no reward after the countdown";
  ASSERT_TRUE(more("\nads close\n", back)) << "Back did not close the rewarded ad";
  ASSERT_TRUE(until("#D Rewarded ad loaded with response", 2, nullptr)) << "no new rewarded ad after the close";
  ::kill(pid, SIGTERM);
  ASSERT_EQ(zt::WaitExit(pid, 20s), 0);

  const std::string recorded = ReadAll(recording);
  const std::string windowState = LastJson(recorded, "#");
  ASSERT_FALSE(windowState.empty()) << "the recording did not end with the window's dump";
  const std::string saved = "\"Capture.path\": \"" + (home / "Pictures" / "Zorvik").string();
  EXPECT_NE(windowState.find(saved), std::string::npos) << "the window saved no picture: " << windowState;
  fs::rename(home, windowHome);
  const std::string replay = zt::Capture(zt::BesideTest(ZORVIK_BINARY) + " --headless --home " + home.string() +
                                         " --script " + recording.string());
  std::ofstream(shots / "replay.txt") << replay;
  EXPECT_EQ(LastJson(replay, ""), windowState);
  EXPECT_EQ(Tagged(replay, ""), Tagged(recorded, "#"));
  EXPECT_EQ(Pictures(home), Pictures(windowHome)) << "the pictures saved under other names";
}

}  // namespace
