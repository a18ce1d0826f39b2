#include "app/CommandLine.h"

#include <charconv>
#include <chrono>
#include <string_view>

#include "platform/core/Inspect.h"

namespace app {
namespace {

// Only the digits 0-9, at least one, and a value that fits: no sign, no spaces, no base prefix.
template <class T>
bool ParseDigits(std::string_view text, T& out) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  auto res = std::from_chars(text.data(), text.data() + text.size(), out);
  return res.ec == std::errc{} && res.ptr == text.data() + text.size();
}

zk::LocalTime ParseClock(const std::string& v) {
  // YYYY-MM-DDTHH:MM:SS, each field exactly its digits.
  const std::string_view s = v;
  zk::LocalTime t{};
  const bool shaped = s.size() == 19 && s[4] == '-' && s[7] == '-' && s[10] == 'T' && s[13] == ':' && s[16] == ':' &&
                      ParseDigits(s.substr(0, 4), t.year) && ParseDigits(s.substr(5, 2), t.month) &&
                      ParseDigits(s.substr(8, 2), t.day) && ParseDigits(s.substr(11, 2), t.hour) &&
                      ParseDigits(s.substr(14, 2), t.minute) && ParseDigits(s.substr(17, 2), t.second);
  if (!shaped) throw zk::LaunchError("--clock wants YYYY-MM-DDTHH:MM:SS, got '" + v + "'");
  using namespace std::chrono;
  const year_month_day date{year{t.year}, month{static_cast<unsigned>(t.month)}, day{static_cast<unsigned>(t.day)}};
  bool ok = t.year >= 1 && date.ok() && t.hour < 24 && t.minute < 60 && t.second < 60;
  if (!ok) throw zk::LaunchError("--clock: no such time '" + v + "'");
  return t;
}

zk::Vec2 ParseScreen(const std::string& v) {
  size_t x = v.find('x');
  int w = 0, h = 0;
  if (x == std::string::npos || !ParseDigits(std::string_view(v).substr(0, x), w) ||
      !ParseDigits(std::string_view(v).substr(x + 1), h) || w <= 0 || h <= 0 || w > 16384 || h > 16384)
    throw zk::LaunchError("--screen wants WIDTHxHEIGHT in pixels, got '" + v + "'");
  return {static_cast<float>(w), static_cast<float>(h)};
}

std::vector<std::string> SplitCommas(const std::string& v) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t comma = v.find(',', start);
    std::string part = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (part.empty()) throw zk::LaunchError("--start-order wants class names separated by commas, got '" + v + "'");
    out.push_back(part);
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  zk::HeadlessConfig& hc = cl.headlessConfig;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> inlineValue;
    if (arg.starts_with("--"))
      if (size_t eq = arg.find('='); eq != std::string::npos) {
        inlineValue = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
      }
    auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= args.size()) throw zk::LaunchError("option '" + arg + "' needs a value");
      return args[++i];
    };
    auto flag = [&] {
      if (inlineValue) throw zk::LaunchError("option '" + arg + "' takes no value");
    };
    if (arg == "--help")
      flag(), cl.help = true;
    else if (arg == "--version")
      flag(), cl.version = true;
    else if (arg == "--headless")
      flag(), cl.headless = true;
    else if (arg == "--script")
      cl.script = value();
    else if (arg == "--record") {
      cl.record = value();
      if (cl.record.empty()) throw zk::LaunchError("--record wants a file");
    } else if (arg == "--demo")
      flag(), cl.demo = true;
    else if (arg == "--out") {
      cl.demoOut = value();
      if (cl.demoOut.empty()) throw zk::LaunchError("--out wants a folder");
    } else if (arg == "--renderer") {
      cl.renderer = value();
      if (cl.renderer != "software" && cl.renderer != "accelerated")
        throw zk::LaunchError("--renderer wants software or accelerated, got '" + cl.renderer + "'");
    } else if (arg == "--seed") {
      std::string v = value();
      unsigned long long seed = 0;
      if (!ParseDigits(v, seed)) throw zk::LaunchError("--seed wants a whole number, got '" + v + "'");
      cl.seed = seed;
    } else if (arg == "--home") {
      cl.home = value();
      if (cl.home.empty()) throw zk::LaunchError("--home wants a folder");
    } else if (arg == "--device-language") {
      hc.deviceLanguage = value();
      cl.deviceLanguageGiven = true;
      if (hc.deviceLanguage.empty()) throw zk::LaunchError("--device-language wants a language name");
    } else if (arg == "--network") {
      std::string v = value();
      cl.networkGiven = true;
      std::optional<zk::Reachability> network = zk::NetworkFromWord(v);
      if (!network) throw zk::LaunchError("--network wants none, lan or mobile, got '" + v + "'");
      hc.network = *network;
    } else if (arg == "--platform") {
      std::string v = value();
      if (v != "desktop" && v != "android")
        throw zk::LaunchError("--platform wants desktop or android, got '" + v + "'");
      hc.android = v == "android";
    } else if (arg == "--sdk") {
      std::string v = value();
      if (!ParseDigits(v, hc.sdk) || hc.sdk < 1) throw zk::LaunchError("--sdk wants an API level, got '" + v + "'");
    } else if (arg == "--clock")
      hc.clock = ParseClock(value());
    else if (arg == "--screen")
      hc.launch.screen = ParseScreen(value());
    else if (arg == "--set")
      cl.sets.push_back(value());
    else if (arg == "--grant") {
      std::string v = value();
      if (v.empty()) throw zk::LaunchError("--grant wants a permission name");
      hc.grants.push_back(v);
    } else if (arg == "--start-order")
      hc.launch.startOrder = SplitCommas(value());
    else if (arg.starts_with("-"))
      throw zk::LaunchError("unrecognized option '" + args[i] + "'");
    else
      throw zk::LaunchError("unexpected argument '" + arg + "'");
  }
  if (!cl.script.empty() && !cl.headless) throw zk::LaunchError("--script goes with --headless");
  if (!cl.record.empty() && (cl.headless || cl.demo)) throw zk::LaunchError("--record goes with the window");
  if (cl.demo && cl.headless) throw zk::LaunchError("--demo and --headless are two ways to run; pick one");
  if (!cl.demoOut.empty() && !cl.demo) throw zk::LaunchError("--out goes with --demo");
  if (cl.headless && cl.script.empty() && !cl.help && !cl.version)
    throw zk::LaunchError("--headless needs --script FILE");
  return cl;
}

const char* HelpText() {
  return R"(Usage: zorvik [OPTIONS]
       zorvik --headless [OPTIONS] --script FILE
       zorvik --demo [--out DIR] [--seed N]

Zorvik, a visual memory game: remember the pictures, then find the new one.
Without --headless the game opens a window.

  --headless            run with no window, driven by a script (see docs/driver.md)
  --script FILE         the script to run; - reads standard input
  --record FILE         write the play in the window to FILE as a script that --headless
                        replays (see docs/recording.md)
  --demo                play one run with no window and print how it goes
  --out DIR             with --demo: save a picture of every screen in DIR
  --renderer software|accelerated
                        how the window draws (default: software where OpenGL is only a
                        CPU rasterizer, accelerated on a real GPU)
  --seed N              seed every random draw (printed as "P seed N")
  --home DIR            keep preferences, data, cache, pictures and log below DIR
  --device-language NAME
                        the device language by its English name (Korean, Japanese, ...)
  --network none|lan|mobile
                        what network reachability reports (default: the
                        machine's interfaces in the window, lan headless)
  --platform desktop|android
                        simulate the phone: its permission dialog asks
  --sdk N               the Android API level with --platform android (default 30)
  --clock YYYY-MM-DDTHH:MM:SS
                        the local clock at start (headless)
  --screen WxH          the screen size in pixels (default 1080x1920)
  --set COMPONENT.FIELD=VALUE
                        override a scene value before the scene starts; repeatable
  --grant NAME          an Android permission granted from the start; repeatable
  --start-order A,B,... the order in which components start
  --help                show this help and exit
  --version             show the version and exit
)";
}

}  // namespace app
