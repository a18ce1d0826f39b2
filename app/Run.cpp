#include "app/Run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "Assets/Scene/MainScene.h"
#include "Assets/Scene/SoundSynth.h"
#include "app/CommandLine.h"
#include "platform/backend/headless/Driver.h"
#include "platform/backend/sdl/Desktop.h"
#include "platform/base/Escape.h"
#include "platform/core/Registry.h"
#include "platform/services/Locale.h"

namespace app {

int Run(const std::vector<std::string>& args, const std::string& executable, std::FILE* out, std::ostream& err,
        std::istream& in) {
  scene::RegisterComponents();
  CommandLine cl;
  try {
    cl = ParseCommandLine(args);
    for (const std::string& s : cl.sets) cl.headlessConfig.launch.sceneValues.push_back(zk::ParseSceneValue(s));
    for (const std::string& name : cl.headlessConfig.launch.startOrder)
      if (!zk::Registry::Get().Find(name)) throw zk::LaunchError("--start-order: no component " + name);
    // A home that is there must be a folder (a link to one will do); a missing one is made later.
    if (!cl.home.empty()) {
      struct stat st;
      const int rc = ::stat(cl.home.c_str(), &st);
      if (rc == 0 && !S_ISDIR(st.st_mode)) throw zk::LaunchError("--home: " + cl.home + " is not a folder");
      if (rc != 0 && errno != ENOENT)
        throw zk::LaunchError("--home: " + cl.home + " cannot be used (" + std::strerror(errno) + ")");
    }
  } catch (const zk::LaunchError& e) {
    err << "zorvik: " << zk::ReasonLine(e.Reason()) << "\n";
    return 2;
  }
  if (cl.help) {
    std::fputs(HelpText(), out);
    return 0;
  }
  if (cl.version) {
    std::fprintf(out, "zorvik %s\n", ZORVIK_VERSION);
    return 0;
  }

  zk::LaunchSettings& launch = cl.headlessConfig.launch;
  std::random_device entropy;
  launch.seed = cl.seed ? *cl.seed : (static_cast<uint64_t>(entropy()) << 32) ^ entropy();
  launch.app = Identity();
  launch.paths = zk::ResolvePaths(cl.home, launch.app.name);
  if (launch.screen.x <= 0) launch.screen = scene::kCanvasSize;  // the phone the canvas is drawn for
  if (launch.startOrder.empty()) launch.startOrder = scene::DefaultStartOrder();
  scene::SceneConfig sceneConfig{scene::FindPictureDir(executable), ZORVIK_PACKAGE_ID};
  launch.buildScene = [sceneConfig](zk::Scene& s) { scene::BuildMainScene(s, sceneConfig); };
  launch.adsAppId = ZORVIK_ADMOB_APP_ID;

  if (!cl.headless) {
    const zk::HeadlessConfig& hc = cl.headlessConfig;
    zk::DesktopOptions options{ZORVIK_PACKAGE_ID, scene::SynthesizeSounds};
    if (cl.deviceLanguageGiven) options.deviceLanguage = hc.deviceLanguage;
    if (cl.networkGiven) options.network = hc.network;
    options.android = hc.android;
    options.sdk = hc.sdk;
    options.grants = hc.grants;
    return zk::RunDesktop(launch, options);
  }

  cl.headlessConfig.packageId = ZORVIK_PACKAGE_ID;
  if (!cl.deviceLanguageGiven) cl.headlessConfig.deviceLanguage = zk::LanguageNameFromLocale(zk::LocaleFromEnvironment());
  zk::Driver driver(cl.headlessConfig, out, err);
  if (cl.script == "-") {
    zk::ScriptReader reader(in, "-");
    return driver.Run(reader);
  }
  const int fd = ::open(cl.script.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    err << "zorvik: " << zk::ReasonLine("cannot read script " + cl.script + " (" + std::strerror(errno) + ")") << "\n";
    return 2;
  }
  zk::ScriptReader reader(fd, cl.script);
  const int code = driver.Run(reader);
  ::close(fd);
  return code;
}

}  // namespace app
