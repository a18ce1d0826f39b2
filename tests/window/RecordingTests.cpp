// What the window's recording writes when its file fails, and the form of its lines.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/headless/HeadlessServices.h"
#include "platform/backend/headless/Script.h"
#include "platform/backend/sdl/Recorder.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Layout.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/GameFixture.h"
#include "tests/support/Harness.h"
#include "tests/window/Replayed.h"

namespace {

namespace fs = std::filesystem;
using zt::LastJson;
using zt::ReadAll;
using zt::Tagged;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A share's two halves: the recording's comment is the replay's line behind a '#', to the byte.
TEST(Recording, APairLineIsWrittenAsTheReplayPrintsIt) {
  zt::TempHome home;
  const struct {
    const char* first;
    const char* second;
  } cases[] = {
      {"share Zorvik results", "http://results.example/level_result.php?result=MyZLaW0mZW4mMw=="},
      {"share a\ttab\nand a line", "http://x/?y=\x1b[2J"},
  };
  for (const auto& c : cases) {
    const fs::path recorded = home.Path() / "recorded.txt", replayed = home.Path() / "replayed.txt";
    {
      zk::Recorder recorder;
      ASSERT_TRUE(recorder.Open(recorded.string(), "game"));
      recorder.PlatformPair(c.first, c.second);
    }
    std::FILE* out = std::fopen(replayed.c_str(), "w");
    ASSERT_NE(out, nullptr);
    zk::TaggedOutput(out).PlatformPair(c.first, c.second);
    std::fclose(out);
    EXPECT_EQ(ReadAll(recorded), "#" + ReadAll(replayed)) << c.first;
  }
}

std::vector<std::string> Lines(const fs::path& path) {
  std::istringstream in(ReadAll(path));
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);)
    if (!line.starts_with("#")) out.push_back(line);
  return out;
}

// An ad action taken while a frame runs (an ad that opens by itself, a reward at the end of its
// countdown) acts after that frame in a replay, where the frame's work has happened; an input the
// frame takes stands before it.
TEST(Recording, AnAdActionDuringAFrameIsWrittenAfterIt) {
  zt::TempHome home;
  const fs::path file = home.Path() / "recorded.txt";
  {
    zk::Recorder recorder;
    ASSERT_TRUE(recorder.Open(file.string(), "game"));
    zk::ads::SimulatedNetwork::Action opened, impression;
    opened.kind = impression.kind = zk::ads::AdKind::Interstitial;
    opened.event.kind = zk::ads::EventKind::Opened;
    impression.event.kind = zk::ads::EventKind::Impression;
    recorder.FrameStarts();
    recorder.FrameDone();
    recorder.AdAction(opened);  // between frames: before the next one
    recorder.FrameStarts();
    recorder.Input("key tab");  // the frame's input phase
    recorder.AdAction(opened);
    recorder.AdAction(impression);
    recorder.FrameDone();
    recorder.FrameStarts();
    recorder.FrameDone();
    recorder.FrameStarts();
    recorder.FrameDone();
    recorder.GameQuit();
  }
  EXPECT_EQ(Lines(file), (std::vector<std::string>{"frames 1", "ads event interstitial opened", "key tab", "frames 1",
                                                   "ads event interstitial opened", "ads event interstitial impression",
                                                   "frames 2"}));
}

// What a recorded window's ad network does within a frame (an ad showing opens by itself, the
// test ad's countdown grants its reward) happens after the frame's loads that fall due, as the
// recording's line after that frame does in a replay; done at once, its lines came before theirs.
TEST(Recording, AnAdsWorkInAFrameComesAfterTheLoadsDueWithTheFrame) {
  using zk::ads::SimulatedNetwork;
  constexpr double kFrame = 1.0 / 60;
  const struct {
    const char* what;
    std::function<void(SimulatedNetwork&, zk::ads::InterstitialAd&, std::function<void()>)> inFrame;
  } cases[] = {
      {"opens by itself",
       [](SimulatedNetwork&, zk::ads::InterstitialAd& ad, std::function<void()> note) {
         ad.OnAdFullScreenContentOpened += std::move(note);
         ad.Show();
       }},
      {"work after the frame", [](SimulatedNetwork& network, zk::ads::InterstitialAd&,
                                  std::function<void()> note) { network.AfterNextAdvance(std::move(note)); }},
  };
  for (const auto& c : cases) {
    SimulatedNetwork network(SimulatedNetwork::Clock::Script, "app");
    network.SetOpensByItself(true);
    std::mutex mutex;
    std::vector<std::string> order;
    auto note = [&](const char* what) {
      std::lock_guard lock(mutex);
      order.push_back(what);
    };
    std::shared_ptr<zk::ads::InterstitialAd> ad;
    network.LoadInterstitial("interstitial", {}, [&](auto loaded, auto) { ad = loaded; });
    network.AdvanceTo(6 * kFrame);
    ASSERT_NE(ad, nullptr);
    // A load that completes three frames on (its latency is 50 ms), at the end of the frame below.
    network.LoadRewarded("rewarded", {}, [&](auto, auto) { note("loaded"); });
    network.AdvanceTo(8 * kFrame);
    c.inFrame(network, *ad, [&] { note(c.what); });
    network.AdvanceTo(9 * kFrame);
    std::lock_guard lock(mutex);
    EXPECT_EQ(order, (std::vector<std::string>{"loaded", c.what}));
  }
}

// What the window's ads do becomes the driver's own ad commands, their texts quoted so that any
// text reads back whole.
TEST(Recording, AdActionsAreWrittenAsTheDriversAdCommands) {
  using Action = zk::ads::SimulatedNetwork::Action;
  using zk::ads::AdKind;
  using zk::ads::EventKind;
  auto event = [](AdKind kind, EventKind what, std::string text = {}, zk::ads::AdValue value = {}) {
    Action a;
    a.kind = kind;
    a.event.kind = what;
    a.event.text = std::move(text);
    a.event.value = std::move(value);
    return a;
  };
  Action close, reward;
  close.what = Action::What::Close;
  reward.what = Action::What::Reward;
  reward.reward = {"gold coins", 2.5};
  const struct {
    Action action;
    std::vector<std::string> words;
  } cases[] = {
      {event(AdKind::Interstitial, EventKind::Opened), {"ads", "event", "interstitial", "opened"}},
      {event(AdKind::BannerBottom, EventKind::Clicked), {"ads", "event", "banner-bottom", "clicked"}},
      {event(AdKind::Rewarded, EventKind::Paid, {}, {1200, "USD"}),
       {"ads", "event", "rewarded", "paid", "1200", "USD"}},
      {event(AdKind::BannerTop, EventKind::Failed, "No \"fill\"\n\tat all"),
       {"ads", "event", "banner-top", "failed", "No \"fill\"\n\tat all"}},
      {event(AdKind::Interstitial, EventKind::FailedToOpen, ""),
       {"ads", "event", "interstitial", "failed-to-open", ""}},
      {close, {"ads", "close"}},
      {reward, {"ads", "reward", "gold coins", "2.5"}},
  };
  zt::TempHome home;
  const fs::path file = home.Path() / "recorded.txt";
  {
    zk::Recorder recorder;
    ASSERT_TRUE(recorder.Open(file.string(), "game"));
    for (const auto& c : cases) recorder.AdAction(c.action);
  }
  const std::vector<std::string> lines = Lines(file);
  ASSERT_EQ(lines.size(), std::size(cases));
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(zk::SplitScriptLine(lines[i]), cases[i].words) << lines[i];
}

// A recording that cannot be written is said at once, in one line; the game goes on, and the
// exit code says the recording is incomplete.
TEST(Recording, AFileThatCannotBeWrittenIsSaidOnceAndTheExitCodeTellsIt) {
  for (const char* tool : {"Xvfb", "xdotool"})
    if (!zt::Have(tool)) GTEST_SKIP() << tool << " is missing: ./zorvik.sh test installs it";
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  zt::XServer x;
  ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
  zt::TempHome home;
  const fs::path log = home.Path() / "window.log";
  pid_t pid = zt::Spawn({zt::BesideTest(ZORVIK_BINARY), "--home", home.Path().string(), "--record", "/dev/full"},
                        {"DISPLAY=" + x.Display(), "SDL_AUDIODRIVER=dummy"}, log);
  const std::string id = zt::WaitForWindow(x, pid);
  ASSERT_FALSE(id.empty()) << "no window came up: the game must go on without its recording";
  // The first lines were written before the window showed; the game is still playing.
  for (auto end = Clock::now() + 10s; ReadAll(log).empty() && Clock::now() < end;) std::this_thread::sleep_for(50ms);
  ::kill(pid, SIGTERM);
  EXPECT_EQ(zt::WaitExit(pid, 20s), 1);
  const std::string said = ReadAll(log);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("zorvik: the recording /dev/full could not be written past line 0 (No space left on device)"),
            std::string::npos)
      << said;
}

// The window's own ads act by themselves (a rewarded ad opens, counts down and grants its reward)
// and by the player (closed with Back): all of it is in the recording, at its frame, and the
// replay reaches the same state and prints the same lines.
TEST(Recording, AWindowsAdsReplayToTheSameState) {
  for (const char* tool : {"Xvfb", "xdotool"})
    if (!zt::Have(tool)) GTEST_SKIP() << tool << " is missing: ./zorvik.sh test installs it";
  zk::Vec2 gift;
  {
    zt::GameFixture game;
    zk::ApplyGridLayouts(game.GetScene().Root());
    gift = zk::WorldBox(*game.GetScene().FindObject("RewardButton")).center;
  }
  zt::XServer x;
  ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
  zt::TempHome home, replayHome;
  const fs::path shots = fs::path(zt::BesideTest(ZORVIK_WINDOW_SHOTS)) / "recorded-ads";
  fs::create_directories(shots);
  const fs::path recording = shots / "play.txt";
  pid_t pid = zt::Spawn(
      {zt::BesideTest(ZORVIK_BINARY), "--home", home.Path().string(), "--seed", "4", "--record", recording.string()},
      {"DISPLAY=" + x.Display(), "SDL_AUDIODRIVER=dummy"}, shots / "window.log");
  const std::string id = zt::WaitForWindow(x, pid);
  ASSERT_FALSE(id.empty()) << "no window came up";
  auto click = [&](zk::Vec2 design) { zt::ClickDesign(x, id, design); };
  // Does something until the recording holds `line`, or the deadline passes.
  auto until = [&](const std::string& line, const std::function<void()>& act, std::chrono::seconds patience) {
    for (auto end = Clock::now() + patience; Clock::now() < end;) {
      if (ReadAll(recording).find(line) != std::string::npos) return true;
      if (act) act();
      std::this_thread::sleep_for(200ms);
    }
    return false;
  };
  // The gift button shows the rewarded ad once one is loaded (the splash takes clicks until it goes).
  ASSERT_TRUE(until(
      "#P ads show rewarded", [&] { click(gift); }, 30s))
      << "the rewarded ad did not show";
  ASSERT_TRUE(until("\nads event rewarded opened\n", nullptr, 10s)) << "the ad did not open by itself";
  ASSERT_TRUE(until("\nads reward coins 10\n", nullptr, 20s)) << "no reward after the countdown";
  ASSERT_TRUE(until(
      "\nads close\n", [&] { x.Run("xdotool key --window " + id + " Escape"); }, 10s))
      << "Back did not close the ad";
  // The closed ad is followed by a new load, which completes on the recording's clock.
  auto reloaded = [&] {
    const std::string text = ReadAll(recording);
    const std::string loaded = "#D Rewarded ad loaded with response";
    size_t first = text.find(loaded);
    return first != std::string::npos && text.find(loaded, first + 1) != std::string::npos;
  };
  for (auto end = Clock::now() + 10s; !reloaded() && Clock::now() < end;) std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(reloaded()) << "no new rewarded ad after the close";
  ::kill(pid, SIGTERM);
  ASSERT_EQ(zt::WaitExit(pid, 20s), 0);
  const std::string recorded = ReadAll(recording);

  const std::string replay = zt::Capture(zt::BesideTest(ZORVIK_BINARY) + " --headless --home " +
                                         replayHome.Path().string() + " --script " + recording.string());
  std::ofstream(shots / "replay.txt") << replay;
  const std::string windowState = LastJson(recorded, "#");
  ASSERT_FALSE(windowState.empty()) << "the recording did not end with the window's dump";
  EXPECT_EQ(LastJson(replay, ""), windowState);
  EXPECT_EQ(Tagged(replay, ""), Tagged(recorded, "#"));
}

}  // namespace
