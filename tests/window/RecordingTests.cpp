// What the window's recording writes when its file fails, and the form of its lines.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/headless/HeadlessServices.h"
#include "platform/backend/headless/Script.h"
#include "platform/backend/sdl/Recorder.h"
#include "tests/support/Harness.h"
#include "tests/window/XSession.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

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

// A line that comes while a frame runs (an ad that opens by itself, a reward at the end of its
// countdown) acts after that frame in a replay, where the frame's work has happened.
TEST(Recording, ALineThatComesDuringAFrameIsWrittenAfterIt) {
  zt::TempHome home;
  const fs::path file = home.Path() / "recorded.txt";
  {
    zk::Recorder recorder;
    ASSERT_TRUE(recorder.Open(file.string(), "game"));
    recorder.FrameStarts();
    recorder.FrameDone();
    recorder.Line("key tab");  // between frames: before the next one
    recorder.FrameStarts();
    recorder.Line("ads event interstitial opened");
    recorder.Line("ads event interstitial impression");
    recorder.FrameDone();
    recorder.FrameStarts();
    recorder.FrameDone();
    recorder.FrameStarts();
    recorder.FrameDone();
    recorder.GameQuit();
  }
  EXPECT_EQ(Lines(file), (std::vector<std::string>{"frames 1", "key tab", "frames 1", "ads event interstitial opened",
                                                   "ads event interstitial impression", "frames 2"}));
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
  pid_t pid = zt::Spawn({ZORVIK_BINARY, "--home", home.Path().string(), "--record", "/dev/full"},
                        {"DISPLAY=" + x.Display(), "SDL_AUDIODRIVER=dummy"}, log);
  std::string id;
  for (auto end = Clock::now() + 20s; id.empty() && Clock::now() < end;) {
    std::this_thread::sleep_for(50ms);
    std::istringstream found(x.Run("xdotool search --name '^Zorvik$'"));
    found >> id;
  }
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

}  // namespace
