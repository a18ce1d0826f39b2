// The window beside bare SDL programs doing the same kind of work, measured in the same run:
//   RestCpu           CPU of the whole process at rest on the main screen, the caret blinking (Xvfb)
//   StartUp           start to the first presented frame, and peak memory (Xvfb), beside both the
//                     bare first frame and the bare first screen (bare_screen: texts,
//                     a picture and the audio device, as the game's first frame has them);
//                     argument 1: with SDL's dummy sound device, so that the music plays.
//                     The peak (VmHWM) of each program is read 3 s after its start, when the
//                     game's main screen has long replaced the splash (at about 1 s)
//   MemoryOverRuns    memory of the game played in the window by real clicks: on the main screen,
//                     then over it after a perfect run of 103 finds (at the result screen and back
//                     on the main screen) and after a second run in the same window
// Ratios against the bare program are the figures to read; absolute times move with the machine.
// The frame costs beside a bare loop are in render_bench.
#include <benchmark/benchmark.h>
#include <signal.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/ui/Layout.h"
#include "tests/support/GameFixture.h"
#include "tests/support/TempFolder.h"
#include "tests/window/Replayed.h"
#include "tests/window/XSession.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// When StartUp reads each program's peak memory: the same for the game and the bare programs.
constexpr auto kPeakReadAfter = 3s;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// ---- out of process, in a real window under Xvfb ----

struct Launched {
  pid_t pid = -1;
  Clock::time_point start;
  double firstFrameMs = -1;
};

// Starts a program and waits until `ready` says its first frame is up.
// No sound card here, as on the machines this is measured for: the game plays silently, unless
// a row asks for SDL's dummy device, which plays into nothing.
std::string soundDriver;

template <class Ready>
Launched Launch(const std::vector<std::string>& args, const std::string& display, const fs::path& log, Ready ready) {
  Launched l;
  auto start = l.start = Clock::now();
  std::vector<std::string> env{"DISPLAY=" + display};
  if (!soundDriver.empty()) env.push_back("SDL_AUDIODRIVER=" + soundDriver);
  l.pid = zt::Spawn(args, env, log);
  while (Clock::now() - start < 20s) {
    if (ready()) {
      l.firstFrameMs = Ms(Clock::now() - start);
      break;
    }
    std::this_thread::sleep_for(200us);
  }
  return l;
}

bool FileHas(const fs::path& file, const std::string& text) {
  std::ifstream in(file);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  return all.find(text) != std::string::npos;
}

Launched LaunchGame(const zt::XServer& x, const fs::path& home) {
  const fs::path log = home / ".local/state/zorvik/zorvik.log";
  return Launch({ZORVIK_BINARY, "--home", home.string(), "--seed", "1"}, x.Display(), home / "out.txt",
                [&] { return FileHas(log, "window: first frame presented"); });
}

Launched LaunchBare(const zt::XServer& x, const fs::path& dir, const char* mode) {
  const fs::path out = dir / (std::string("bare-") + mode + ".txt");
  return Launch({ZORVIK_BARE_SDL, mode}, x.Display(), out, [&] { return FileHas(out, "first frame"); });
}

Launched LaunchBareScreen(const zt::XServer& x, const fs::path& dir) {
  const fs::path out = dir / "bare-screen.txt";
  return Launch({ZORVIK_BARE_SCREEN, ZORVIK_TITLE_PNG}, x.Display(), out, [&] { return FileHas(out, "first frame"); });
}

void Stop(Launched& l) {
  if (l.pid <= 0) return;
  ::kill(l.pid, SIGTERM);
  zt::WaitExit(l.pid, 10s);
  l.pid = -1;
}

bool HaveXvfb(benchmark::State& state) {
  if (zt::Have("Xvfb") && zt::Have("xdotool")) return true;
  state.SkipWithError("Xvfb and xdotool are needed");
  return false;
}

void BM_RestCpu(benchmark::State& state) {
  if (!HaveXvfb(state)) return;
  zt::XServer x;
  zt::TempFolder home;
  double game = 0, bare = 0;
  const double seconds = 10;
  for (auto _ : state) {
    Launched g = LaunchGame(x, home.Path());
    Launched b = LaunchBare(x, home.Path(), "rest");
    std::this_thread::sleep_for(2s);  // the splash and the start are over
    std::string id = x.Run("xdotool search --name '^Zorvik$' | head -1");
    while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back())))
      id.pop_back();  // or the Tab starts a line of its own
    // The bare window came up last and has the keyboard: give it back to the game first, or the
    // Tab never reaches it and its caret never blinks.
    // The language and quit buttons of the top bar come first, then the name input: its caret blinks.
    x.Run("xdotool windowfocus --sync " + id + " key --window " + id + " Tab Tab Tab");
    std::this_thread::sleep_for(500ms);
    double g0 = zt::CpuSeconds(g.pid), b0 = zt::CpuSeconds(b.pid);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    game = (zt::CpuSeconds(g.pid) - g0) / seconds * 100;
    bare = (zt::CpuSeconds(b.pid) - b0) / seconds * 100;
    Stop(g);
    Stop(b);
  }
  state.counters["game_cpu_pct"] = game;
  state.counters["bare_cpu_pct"] = bare;
  state.counters["ratio"] = bare > 0 ? game / bare : 0;
}
BENCHMARK(BM_RestCpu)->Iterations(1)->Unit(benchmark::kSecond);

void BM_StartUp(benchmark::State& state) {
  if (!HaveXvfb(state)) return;
  soundDriver = state.range(0) == 1 ? "dummy" : "";
  zt::XServer x;
  double gameMs = 0, bareMs = 0, gameMiB = 0, bareMiB = 0, screenMs = 0, screenMiB = 0;
  int runs = 0;
  // Each program alone, on an X server and a machine at rest: one still animating, or one still
  // being torn down, would slow the next one's start.
  auto alone = [](Launched l, double& ms, double& mib) {
    // The peak is read well after the main screen has replaced the splash and settled (about 1 s
    // after start): at the same moment for every program, so that none is read before its peak.
    std::this_thread::sleep_until(l.start + kPeakReadAfter);
    ms += l.firstFrameMs;
    mib = std::max(mib, zt::PeakMiB(l.pid));
    Stop(l);
    std::this_thread::sleep_for(300ms);
  };
  for (auto _ : state) {
    zt::TempFolder home;
    alone(LaunchGame(x, home.Path()), gameMs, gameMiB);
    alone(LaunchBare(x, home.Path(), "first-frame"), bareMs, bareMiB);
    alone(LaunchBareScreen(x, home.Path()), screenMs, screenMiB);
    ++runs;
  }
  state.counters["game_first_frame_ms"] = gameMs / runs;
  state.counters["bare_first_frame_ms"] = bareMs / runs;
  state.counters["ratio_ms"] = bareMs > 0 ? gameMs / bareMs : 0;
  state.counters["game_peak_MiB"] = gameMiB;
  state.counters["bare_peak_MiB"] = bareMiB;
  state.counters["ratio_MiB"] = bareMiB > 0 ? gameMiB / bareMiB : 0;
  // Against the bare program that does the kind of work the game's first frame does.
  state.counters["screen_first_frame_ms"] = screenMs / runs;
  state.counters["ratio_ms_screen"] = screenMs > 0 ? gameMs / screenMs : 0;
  state.counters["screen_peak_MiB"] = screenMiB;
  state.counters["ratio_MiB_screen"] = screenMiB > 0 ? gameMiB / screenMiB : 0;
}
BENCHMARK(BM_StartUp)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kSecond);

// ---- memory over runs played in the window ----

// The process's memory as the kernel counts it, in MiB: all of it resident (VmRSS), its anonymous
// part (RssAnon: the heap and the pixels kept, without the mapped libraries and font files, which
// come and go with the page cache) and the peak (VmHWM).
struct Resident {
  double rss = 0, anon = 0, peak = 0;
};

Resident ReadResident(pid_t pid) {
  Resident r;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  auto mib = [](const std::string& line, size_t name) { return std::stod(line.substr(name)) / 1024.0; };
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) r.rss = mib(line, 6);
    if (line.starts_with("RssAnon:")) r.anon = mib(line, 8);
    if (line.starts_with("VmHWM:")) r.peak = mib(line, 6);
  }
  return r;
}

// The log line of a run's first board: a run has started, or home has been reached.
constexpr const char* kNewBoard = " / currentPair : 0 / levelcards : 2 / ";

// Plays the window by real clicks at the places where a game in step, of the same seed, has its
// cards and buttons; the window's own log says when a touch was taken.
class WindowPlayer {
 public:
  WindowPlayer(const zt::XServer& x, std::string id, fs::path log, zt::GameFixture& game)
      : x_(x), id_(std::move(id)), log_(std::move(log)), game_(game) {}

  size_t Count(const std::string& line) const { return zt::Occurrences(zt::ReadAll(log_), line); }

  // Acts until the log holds one more `line` than now; after each act it waits `settle` for the
  // line, so that an act that worked is not repeated.
  bool More(const std::string& line, const std::function<void()>& act, std::chrono::milliseconds settle = 500ms) {
    const size_t want = Count(line) + 1;
    for (auto end = Clock::now() + 30s; Clock::now() < end;) {
      if (act) act();
      for (auto until = Clock::now() + settle; Clock::now() < until; std::this_thread::sleep_for(20ms))
        if (Count(line) >= want) return true;
    }
    return false;
  }

  void Click(zk::SceneObject& node) {
    zk::ApplyGridLayouts(game_.GetScene().Root());
    zt::ClickDesign(x_, id_, zk::WorldBox(node).center);
  }
  void Back() { x_.Run("xdotool key --window " + id_ + " Escape"); }

  // From the start button through 103 finds to the result screen; the error, or empty.
  std::string PerfectRun() {
    if (!More(kNewBoard, [&] { Click(*game_.GetScene().FindObject("StartButton")); })) return "Start did not start";
    if (!game_.Press("StartButton") || !game_.Press("NextButton")) return "the game in step did not start";
    game_.Wait(1.0);
    // Any touch on the memorise screen goes on to the quest; a touch before its grid is taken
    // reaches nothing, and is made again.
    zt::ClickDesign(x_, id_, {540, 1650});
    std::this_thread::sleep_for(1s);
    for (int find = 0; find < 103; ++find) {
      zk::SceneObject* newest = game_.Newest();
      if (!newest) return "no newest card in step at find " + std::to_string(find);
      // Touches while the next step is pending are dropped: the click is made until one is taken.
      if (!More(
              "D 정답\n", [&] { Click(*newest); }, 400ms))
        return "find " + std::to_string(find) + " not taken";
      if (Count("\nD 오답\n") > 0) return "a wrong card at find " + std::to_string(find);
      if (!game_.Select(newest)) return "the game in step took no touch";
      game_.Wait(1.2);
      std::this_thread::sleep_for(900ms);  // the window's next step comes a second after the find
    }
    game_.Wait(2.0);
    if (game_.Memory().correctCnt != 103 || !game_.Game().ResultUI->ActiveSelf())
      return "the game in step did not reach the result screen";
    std::this_thread::sleep_for(3s);  // the end's second, the result screen coming up
    return {};
  }

  // Home from the result screen; an interstitial that shows on the way is closed with Back.
  std::string Home() {
    const size_t shown = Count("D Showing interstitial ad.\n");
    if (!More(kNewBoard, [&] { Click(*game_.GetScene().FindObject("HomeButton")); })) return "Home did not go home";
    game_.ClearLines();
    if (!game_.Press("HomeButton")) return "the game in step did not go home";
    game_.Frames(2);
    if (game_.HasLine("D Showing interstitial ad.")) {
      game_.Network().CloseShowing();
      game_.Frames(2);
      for (auto end = Clock::now() + 10s; Count("D Showing interstitial ad.\n") == shown && Clock::now() < end;)
        std::this_thread::sleep_for(50ms);
      if (!More("Interstitial Ad full screen content closed.", [&] { Back(); })) return "the interstitial stayed";
    }
    std::this_thread::sleep_for(5s);  // long enough for what is kept for a while to go
    return {};
  }

 private:
  const zt::XServer& x_;
  std::string id_;
  fs::path log_;
  zt::GameFixture& game_;
};

void BM_MemoryOverRuns(benchmark::State& state) {
  if (!HaveXvfb(state)) return;
  soundDriver = state.range(0) == 1 ? "dummy" : "";
  constexpr unsigned long long kSeed = 1;
  zt::XServer x;
  Resident main, result1, back1, result2, back2;
  for (auto _ : state) {
    zt::TempFolder home;
    zt::GameOptions options;
    options.seed = kSeed;
    zt::GameFixture game(options);
    Launched g = LaunchGame(x, home.Path());
    const std::string id = zt::WaitForWindow(x, g.pid);
    if (id.empty()) {
      state.SkipWithError("no window came up");
      Stop(g);
      return;
    }
    game.Wait(3.0);
    std::this_thread::sleep_for(3s);  // the splash is over, the main screen at rest
    main = ReadResident(g.pid);
    WindowPlayer player(x, id, home.Path() / ".local/state/zorvik/zorvik.log", game);
    std::string error = player.PerfectRun();
    result1 = ReadResident(g.pid);
    if (error.empty()) error = player.Home();
    back1 = ReadResident(g.pid);
    if (error.empty()) error = player.PerfectRun();
    result2 = ReadResident(g.pid);
    if (error.empty()) error = player.Home();
    back2 = ReadResident(g.pid);
    Stop(g);
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  state.counters["main_screen_MiB"] = main.rss;
  state.counters["run1_result_over_MiB"] = result1.rss - main.rss;
  state.counters["run1_back_over_MiB"] = back1.rss - main.rss;
  state.counters["run2_result_over_MiB"] = result2.rss - main.rss;
  state.counters["run2_back_over_MiB"] = back2.rss - main.rss;
  state.counters["main_screen_anon_MiB"] = main.anon;
  state.counters["run1_back_anon_over_MiB"] = back1.anon - main.anon;
  state.counters["run2_back_anon_over_MiB"] = back2.anon - main.anon;
  state.counters["peak_over_MiB"] = back2.peak - main.rss;
}
BENCHMARK(BM_MemoryOverRuns)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
