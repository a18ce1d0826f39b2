// The window beside bare SDL programs doing the same kind of work, measured in the same run:
//   RestCpu           CPU of the whole process at rest on the main screen, the caret blinking (Xvfb)
//   StartUp           start to the first presented frame, and peak memory (Xvfb), beside both the
//                     bare first frame and the bare first screen (bare_screen: texts,
//                     a picture and the audio device, as the game's first frame has them);
//                     argument 1: with SDL's dummy sound device, so that the music plays
// Ratios against the bare program are the figures to read; absolute times move with the machine.
// The frame costs beside a bare loop are in render_bench.
#include <benchmark/benchmark.h>
#include <signal.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/TempFolder.h"
#include "tests/window/XSession.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// ---- out of process, in a real window under Xvfb ----

struct Launched {
  pid_t pid = -1;
  double firstFrameMs = -1;
};

// Starts a program and waits until `ready` says its first frame is up.
// No sound card here, as on the machines this is measured for: the game plays silently, unless
// a row asks for SDL's dummy device, which plays into nothing.
std::string soundDriver;

template <class Ready>
Launched Launch(const std::vector<std::string>& args, const std::string& display, const fs::path& log, Ready ready) {
  Launched l;
  auto start = Clock::now();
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
    x.Run("xdotool windowfocus --sync " + id + " key --window " + id + " Tab");  // the name input: its caret blinks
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
    std::this_thread::sleep_for(1s);  // peak memory includes what the first second brings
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

}  // namespace

BENCHMARK_MAIN();
