#include "app/Run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <random>

#include "Assets/Scene/MainScene.h"
#include "Assets/Scene/SoundBank.h"
#include "app/CommandLine.h"
#include "app/Demo.h"
#include "platform/backend/headless/Driver.h"
#include "platform/backend/headless/Script.h"
#include "platform/backend/sdl/Desktop.h"
#include "platform/base/Escape.h"
#include "platform/base/ScopeExit.h"
#include "platform/core/Registry.h"
#include "platform/services/Locale.h"

namespace app {

namespace {

// A recording opens with "launch OPTION ...": those options come first, so that the command
// line's own (--home, say) win. Reads up to the first command and puts back what it read.
std::vector<std::string> LaunchWords(zk::ScriptReader& lines) {
  std::string head;
  const zk::ScopeExit putBack([&] { lines.PutBack(head); });
  std::string line;
  for (;;) {
    try {
      if (!lines.Next(line)) break;
    } catch (const std::exception&) {
      break;  // the driver meets it again and reports it at its line
    }
    head += line + "\n";
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    std::vector<std::string> words;
    try {
      words = zk::SplitScriptLine(line);
    } catch (const zk::ScriptError&) {
      return {};  // the driver reports it at its line
    }
    if (words.empty() || words[0] != "launch") return {};
    words.erase(words.begin());
    for (const std::string& w : words)
      if (const Option* option = FindOption(w.substr(0, w.find('='))); option && !option->inLaunchLine)
        throw zk::LaunchError("the script's launch line cannot hold " + std::string(option->name));
    return words;
  }
  return {};
}

std::vector<std::string> RecordedOptions(const CommandLine& cl, const std::vector<std::string>& args) {
  std::vector<std::string> words{"--seed", std::to_string(cl.launch.seed)};
  // What the table keeps as given (the scene values, the start order); the rest the window finds
  // for itself.
  for (size_t i = 0; i < args.size(); ++i)
    for (const Option& kept : Options()) {
      if (!kept.recorded) continue;
      if (args[i] == kept.name && i + 1 < args.size()) {
        words.push_back(kept.name);
        words.push_back(args[i + 1]);
      } else if (args[i].starts_with(std::string(kept.name) + "=")) {
        words.push_back(args[i]);
      }
    }
  return words;
}

// The script the driver runs. It is opened before the launch options are final: a recording's
// launch line adds to them.
struct ScriptSource {
  std::optional<zk::ScriptReader> reader;
  int fd = -1;
  std::string failure;  // why it could not be opened

  ScriptSource() = default;
  ScriptSource(const ScriptSource&) = delete;
  ScriptSource& operator=(const ScriptSource&) = delete;
  ~ScriptSource() {
    if (fd >= 0) ::close(fd);
  }

  void Open(const std::string& path, std::istream& in) {
    if (path == "-") {
      reader.emplace(in, "-");
    } else if (fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
      reader.emplace(fd, path);
    } else {
      failure = "cannot read script " + path + " (" + std::strerror(errno) + ")";
    }
  }
};

// The script's launch options go before the command line's, which so win.
void TakeLaunchLine(ScriptSource& script, const std::vector<std::string>& givenArgs, std::vector<std::string>& args,
                    CommandLine& cl) {
  std::vector<std::string> words;
  if (script.reader) words = LaunchWords(*script.reader);
  if (words.empty()) return;
  words.insert(words.end(), givenArgs.begin(), givenArgs.end());
  args = words;
  cl = ParseCommandLine(args);
}

// A home that is there must be a folder (a link to one will do); a missing one is made later.
void CheckHome(const std::string& home) {
  if (home.empty()) return;
  struct stat st;
  const int rc = ::stat(home.c_str(), &st);
  if (rc == 0 && !S_ISDIR(st.st_mode)) throw zk::LaunchError("--home: " + home + " is not a folder");
  if (rc != 0 && errno != ENOENT)
    throw zk::LaunchError("--home: " + home + " cannot be used (" + std::strerror(errno) + ")");
}

// What the options name must exist: the scene values parse, the classes to start are known.
void CheckNamed(CommandLine& cl) {
  for (const std::string& s : cl.sets) cl.launch.sceneValues.push_back(zk::ParseSceneValue(s));
  for (const std::string& name : cl.launch.startOrder)
    if (!zk::Registry::Get().Find(name)) throw zk::LaunchError("--start-order: no component " + name);
  CheckHome(cl.home);
}

// The launch as every way of running starts it: the seed, the paths and the scene.
void CompleteLaunch(CommandLine& cl, const std::string& executable) {
  zk::LaunchSettings& launch = cl.launch;
  std::random_device entropy;
  launch.seed = cl.seed ? *cl.seed : (static_cast<uint64_t>(entropy()) << 32) ^ entropy();
  launch.app = Identity();
  launch.paths = zk::ResolvePaths(cl.home, launch.app.name);
  if (launch.screen.x <= 0) launch.screen = scene::kCanvasSize;  // the phone the canvas is drawn for
  launch.startOrder = scene::StartOrder(launch.startOrder);
  scene::SceneConfig sceneConfig{scene::FindPictureDir(executable), ZORVIK_PACKAGE_ID};
  launch.buildScene = [sceneConfig](zk::Scene& s) { scene::BuildMainScene(s, sceneConfig); };
  launch.adsAppId = ZORVIK_ADMOB_APP_ID;
}

int RunWindow(CommandLine& cl, const std::vector<std::string>& recordedOptions, std::ostream& err) {
  const zk::LaunchSettings& launch = cl.launch;
  if (!zk::DisplayAvailable()) {
    err << launch.app.name << ": " << zk::NoDisplayLine(launch.app.name, "DISPLAY and WAYLAND_DISPLAY are unset")
        << "\n";
    return 2;
  }
  cl.device.packageId = ZORVIK_PACKAGE_ID;
  zk::DesktopOptions options{cl.device, scene::SynthesizeSounds};
  options.record = cl.record;
  options.renderer = cl.renderer;
  options.launchWords = recordedOptions;
  return zk::DesktopHost(launch, options).Run();
}

int RunHeadless(CommandLine& cl, ScriptSource& script, std::FILE* out, std::ostream& err) {
  cl.device.packageId = ZORVIK_PACKAGE_ID;
  if (!cl.device.language) cl.device.language = zk::LanguageNameFromLocale(zk::LocaleFromEnvironment());
  if (!script.reader) {
    err << "zorvik: " << zk::ReasonLine(script.failure) << "\n";
    return 2;
  }
  zk::Driver driver(zk::HeadlessConfig{cl.launch, cl.device}, out, err);
  return driver.Run(*script.reader);
}

}  // namespace

int Run(const std::vector<std::string>& givenArgs, const std::string& executable, std::FILE* out, std::ostream& err,
        std::istream& in) {
  scene::RegisterComponents();
  CommandLine cl;
  std::vector<std::string> args = givenArgs;
  ScriptSource script;
  try {
    cl = ParseCommandLine(args);
    if (cl.headless && !cl.help && !cl.version) {
      script.Open(cl.script, in);
      TakeLaunchLine(script, givenArgs, args, cl);
    }
    CheckNamed(cl);
  } catch (const zk::LaunchError& e) {
    err << zk::OptionErrorLine(Identity().name, e.Reason()) << "\n";
    return 2;
  }
  if (cl.help) {
    std::fputs(HelpText().c_str(), out);
    return 0;
  }
  if (cl.version) {
    std::fprintf(out, "zorvik %s\n", ZORVIK_VERSION);
    return 0;
  }

  CompleteLaunch(cl, executable);
  if (cl.demo)
    return RunDemo(cl.launch, cl.demoOut.empty() ? "zorvik-demo" : cl.demoOut, !cl.home.empty(), cl.device.language,
                   out, err);
  if (!cl.headless) return RunWindow(cl, RecordedOptions(cl, args), err);
  return RunHeadless(cl, script, out, err);
}

}  // namespace app
