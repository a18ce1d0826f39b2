/*
 * Turns the program's arguments into a CommandLine and builds the help text, both from the one
 * table kOptions. ParseCommandLine goes through the arguments from left to right: SplitInlineValue
 * separates name and value, KnownOption finds the row, OptionValue fetches the value, and the
 * row's function checks and stores it. CheckCombination runs last, since options may come in any
 * order. Bad input of every kind ends in a zk::LaunchError with a message for the user.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <chrono>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/backend/headless/HeadlessServices.h"
#include "platform/core/Inspect.h"

namespace app {
namespace {

// Only the digits 0-9, at least one, and a value that fits: no sign, no spaces, no base prefix.
template <class T>
bool ParseDigits(std::string_view text, T& out) {
  // from_chars alone would accept a minus sign for signed types and stop quietly at the first
  // other character, so the text is checked first. Leading zeros are fine: "07" gives 7.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  auto res = std::from_chars(text.data(), text.data() + text.size(), out);
  // A number too large for T is reported through ec, so the same text can pass for one type and
  // fail for another.
  return res.ec == std::errc{} && res.ptr == text.data() + text.size();
}

zk::LocalTime ParseClock(const std::string& v) {
  // YYYY-MM-DDTHH:MM:SS, each field exactly its digits.
  const std::string_view s = v;
  zk::LocalTime t{};
  // The length test comes first and guards the indexing after it. Four digits for the year, five
  // fields of two and five separators make 19 characters.
  const bool shaped = s.size() == 19 && s[4] == '-' && s[7] == '-' && s[10] == 'T' && s[13] == ':' && s[16] == ':' &&
                      ParseDigits(s.substr(0, 4), t.year) && ParseDigits(s.substr(5, 2), t.month) &&
                      ParseDigits(s.substr(8, 2), t.day) && ParseDigits(s.substr(11, 2), t.hour) &&
                      ParseDigits(s.substr(14, 2), t.minute) && ParseDigits(s.substr(17, 2), t.second);
  if (!shaped) throw zk::LaunchError("--clock wants YYYY-MM-DDTHH:MM:SS, got '" + v + "'");
  using namespace std::chrono;
  const year_month_day date{year{t.year}, month{static_cast<unsigned>(t.month)}, day{static_cast<unsigned>(t.day)}};
  // The shape says nothing about the calendar: 2023-02-29 has the right form but is refused here,
  // while 2024-02-29 passes. Lower bounds for the time are not needed, as ParseDigits admits no
  // sign. A leap second, 60, is refused.
  bool ok = t.year >= 1 && date.ok() && t.hour < 24 && t.minute < 60 && t.second < 60;
  if (!ok) throw zk::LaunchError("--clock: no such time '" + v + "'");
  return t;
}

zk::Vec2 ParseScreen(const std::string& v) {
  // Splits at the first 'x', so "1080x1920" gives 1080 and 1920. In "10x20x30" the second part is
  // "20x30", which fails the digit check, as does an empty side in "x1920" or "1080x".
  size_t x = v.find('x');
  int w = 0, h = 0;
  if (x == std::string::npos || !ParseDigits(std::string_view(v).substr(0, x), w) ||
      !ParseDigits(std::string_view(v).substr(x + 1), h) || w <= 0 || h <= 0 || w > 16384 || h > 16384)
    throw zk::LaunchError("--screen wants WIDTHxHEIGHT in pixels, got '" + v + "'");
  // Sizes up to 16384 convert to float exactly.
  return {static_cast<float>(w), static_cast<float>(h)};
}

// Names keep their order and any spaces around them. Empty parts are refused, so "A,,B", "A," and
// an empty value all throw.
std::vector<std::string> SplitCommas(const std::string& v) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t comma = v.find(',', start);
    // After a trailing comma `start` equals the length, where substr is still valid and gives the
    // empty part that is refused next.
    std::string part = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (part.empty()) throw zk::LaunchError("--start-order wants class names separated by commas, got '" + v + "'");
    out.push_back(part);
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

void Flag(bool CommandLine::*field, CommandLine& cl) { cl.*field = true; }

// CheckCombination reads an empty string as an option that was not given. Refusing empty values
// here keeps "--record=" from passing for no --record at all.
std::string NonEmpty(const std::string& v, const char* why) {
  if (v.empty()) throw zk::LaunchError(why);
  return v;
}

// One row per option, in the order the help prints them. A null value name marks a flag, whose
// function receives an empty string. Functions that assign let the last use win, while --set and
// --grant append. A line break inside a help text is indented by HelpText, so it needs no spaces
// of its own.
const std::vector<Option> kOptions = {
    {"--headless", nullptr, "run with no window, driven by a script (see docs/driver.md)", false, false,
     [](CommandLine& cl, const std::string&) { Flag(&CommandLine::headless, cl); }},
    {"--script", "FILE", "the script to run; - reads standard input", false, false,
     [](CommandLine& cl, const std::string& v) { cl.script = v; }},
    {"--record", "FILE",
     "write the play in the window to FILE as a script that --headless\nreplays (see docs/recording.md)", false, false,
     [](CommandLine& cl, const std::string& v) { cl.record = NonEmpty(v, "--record wants a file"); }},
    {"--demo", nullptr, "play one run with no window and print how it goes", false, false,
     [](CommandLine& cl, const std::string&) { Flag(&CommandLine::demo, cl); }},
    {"--out", "DIR", "with --demo: save a picture of every screen in DIR", false, false,
     [](CommandLine& cl, const std::string& v) { cl.demoOut = NonEmpty(v, "--out wants a folder"); }},
    {"--renderer", "software|accelerated",
     "how the window draws (default: software where OpenGL is only a\nCPU rasterizer, accelerated on a real GPU)", true,
     false,
     [](CommandLine& cl, const std::string& v) {
       if (v != "software" && v != "accelerated")
         throw zk::LaunchError("--renderer wants software or accelerated, got '" + v + "'");
       cl.renderer = v;
     }},
    {"--seed", "N", "seed every random draw (printed as \"P seed N\")", true, false,
     [](CommandLine& cl, const std::string& v) {
       unsigned long long seed = 0;
       // Parsed into a local first, so a refused value never reaches cl.seed. "-1" fails on its
       // sign and a number beyond unsigned long long on its size.
       if (!ParseDigits(v, seed)) throw zk::LaunchError("--seed wants a whole number, got '" + v + "'");
       cl.seed = seed;
     }},
    {"--home", "DIR", "keep preferences, data, cache, pictures and log below DIR", true, false,
     [](CommandLine& cl, const std::string& v) { cl.home = NonEmpty(v, "--home wants a folder"); }},
    {"--device-language", "NAME", "the device language by its English name (Korean, Japanese, ...)", true, false,
     [](CommandLine& cl, const std::string& v) {
       cl.device.language = NonEmpty(v, "--device-language wants a language name");
     }},
    {"--network", "none|lan|mobile",
     "what network reachability reports (default: the\nmachine's interfaces in the window, lan headless)", true, false,
     [](CommandLine& cl, const std::string& v) {
       std::optional<zk::Reachability> network = zk::NetworkFromWord(v);
       if (!network) throw zk::LaunchError("--network wants none, lan or mobile, got '" + v + "'");
       cl.device.network = *network;
     }},
    {"--platform", "desktop|android", "simulate the phone: its permission dialog asks", true, false,
     [](CommandLine& cl, const std::string& v) {
       if (v != "desktop" && v != "android")
         throw zk::LaunchError("--platform wants desktop or android, got '" + v + "'");
       cl.device.android = v == "android";
     }},
    {"--sdk", "N", "the Android API level with --platform android (default 30)", true, false,
     [](CommandLine& cl, const std::string& v) {
       // Level 0 is made of digits and parses, so it needs the second test.
       if (!ParseDigits(v, cl.device.sdk) || cl.device.sdk < 1)
         throw zk::LaunchError("--sdk wants an API level, got '" + v + "'");
     }},
    {"--clock", "YYYY-MM-DDTHH:MM:SS", "the local clock at start (headless)", true, false,
     [](CommandLine& cl, const std::string& v) { cl.device.clock = ParseClock(v); }},
    {"--screen", "WxH", "the screen size in pixels (default 1080x1920)", true, false,
     [](CommandLine& cl, const std::string& v) { cl.launch.screen = ParseScreen(v); }},
    {"--set", "COMPONENT.FIELD=VALUE", "override a scene value before the scene starts; repeatable", true, true,
     [](CommandLine& cl, const std::string& v) { cl.sets.push_back(v); }},
    {"--grant", "NAME", "an Android permission granted from the start; repeatable", true, false,
     [](CommandLine& cl, const std::string& v) {
       cl.device.grants.push_back(NonEmpty(v, "--grant wants a permission name"));
     }},
    {"--start-order", "A,B,...", "the order in which components start", true, true,
     [](CommandLine& cl, const std::string& v) { cl.launch.startOrder = SplitCommas(v); }},
    {"--help", nullptr, "show this help and exit", true, false,
     [](CommandLine& cl, const std::string&) { Flag(&CommandLine::help, cl); }},
    {"--version", nullptr, "show the version and exit", true, false,
     [](CommandLine& cl, const std::string&) { Flag(&CommandLine::version, cl); }},
};

// The column where the help texts begin.
constexpr size_t kHelpColumn = 24;

}  // namespace

const std::vector<Option>& Options() { return kOptions; }

// Only the full name matches: "--head" does not find "--headless". "-h" is not in the table;
// ParseCommandLine replaces it beforehand.
const Option* FindOption(std::string_view name) {
  for (const Option& o : kOptions)
    if (name == o.name) return &o;
  return nullptr;
}

namespace {

// "--opt=VALUE" split at the first '='; a word that is not a long option stays whole.
std::pair<std::string, std::optional<std::string>> SplitInlineValue(const std::string& arg) {
  // Only the first '=' splits, so "--set=A.b=3" gives the name "--set" and the value "A.b=3".
  // "--seed=" yields an empty value, which is not the same as none.
  if (arg.starts_with("--"))
    if (size_t eq = arg.find('='); eq != std::string::npos) return {arg.substr(0, eq), arg.substr(eq + 1)};
  return {arg, std::nullopt};
}

// The first message shows the argument as typed, so "--foo=3" appears with its value. Words
// without a dash get the other message, since the program takes no positional arguments.
const Option& KnownOption(const std::string& given, const std::string& name) {
  const Option* option = FindOption(name);
  if (!option && name.starts_with("-")) throw zk::LaunchError("unrecognized option '" + given + "'");
  if (!option) throw zk::LaunchError("unexpected argument '" + name + "'");
  return *option;
}

// The option's value, given after '=' or as the next argument (which `i` then steps over).
std::string OptionValue(const Option& option, const std::string& name, const std::optional<std::string>& inlineValue,
                        const std::vector<std::string>& args, size_t& i) {
  if (!option.value) {
    if (inlineValue) throw zk::LaunchError("option '" + name + "' takes no value");
    return {};
  }
  if (inlineValue) return *inlineValue;
  if (i + 1 >= args.size()) throw zk::LaunchError("option '" + name + "' needs a value");
  // The next argument is taken whatever it looks like, which lets "--script -" work. It also means
  // that in "--record --demo" the file is named "--demo".
  return args[++i];
}

// Options that are each well formed but do not go together.
void CheckCombination(const CommandLine& cl) {
  if (!cl.script.empty() && !cl.headless) throw zk::LaunchError("--script goes with --headless");
  if (!cl.record.empty() && (cl.headless || cl.demo)) throw zk::LaunchError("--record goes with the window");
  if (cl.demo && cl.headless) throw zk::LaunchError("--demo and --headless are two ways to run; pick one");
  if (!cl.demoOut.empty() && !cl.demo) throw zk::LaunchError("--out goes with --demo");
  // Help and version are exempt, as they need no script. The other rules still apply with them.
  if (cl.headless && cl.script.empty() && !cl.help && !cl.version)
    throw zk::LaunchError("--headless needs --script FILE");
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& given = args[i];
    const auto [name, inlineValue] = SplitInlineValue(given == "-h" ? "--help" : given);
    const Option& option = KnownOption(given, name);
    // OptionValue may advance i past the value, so the loop continues with the next option.
    option.apply(cl, OptionValue(option, name, inlineValue, args, i));
  }
  CheckCombination(cl);
  return cl;
}

// Built on the first call and kept, so the reference stays valid for later callers.
const std::string& HelpText() {
  static const std::string text = [] {
    std::string t = R"(Usage: zorvik [OPTIONS]
       zorvik --headless [OPTIONS] --script FILE
       zorvik --demo [--out DIR] [--seed N]

Zorvik, a visual memory game: remember the pictures, then find the new one.
Without --headless the game opens a window.

)";
    for (const Option& o : kOptions) {
      // "-h" is added by hand because the table knows only "--help".
      std::string left = std::string("  ") + (std::string_view(o.name) == "--help" ? "-h, " : "") + o.name;
      if (o.value) left += std::string(" ") + o.value;
      t += left;
      // A long option has its text on the line below.
      if (left.size() < kHelpColumn)
        t += std::string(kHelpColumn - left.size(), ' ');
      else
        t += "\n" + std::string(kHelpColumn, ' ');
      for (char c : std::string_view(o.help)) t += c == '\n' ? "\n" + std::string(kHelpColumn, ' ') : std::string(1, c);
      t += "\n";
    }
    return t;
  }();
  return text;
}

}  // namespace app
