// zorvik: the game in a desktop window, or headless from a script.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>

#include "Assets/Scene/MainScene.h"
#include "app/CommandLine.h"
#include "platform/backend/headless/Driver.h"
#include "platform/backend/sdl/Desktop.h"
#include "platform/core/Registry.h"

namespace {

int Fail(const std::string& why) {
  std::fprintf(stderr, "zorvik: %s\n", why.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  scene::RegisterComponents();
  app::CommandLine cl;
  zk::LaunchSettings& launch = cl.headlessConfig.launch;
  scene::SceneConfig sceneConfig{scene::FindPictureDir(argv[0]), ZORVIK_PACKAGE_ID};
  try {
    cl = app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    for (const std::string& s : cl.sets) launch.sceneValues.push_back(zk::ParseSceneValue(s));
    for (const std::string& name : launch.startOrder)
      if (!zk::Registry::Get().Find(name)) throw zk::LaunchError("--start-order: no component " + name);
  } catch (const zk::LaunchError& e) {
    return Fail(e.what());
  }
  if (cl.help) {
    std::fputs(app::HelpText(), stdout);
    return 0;
  }
  if (cl.version) {
    std::printf("zorvik %s\n", ZORVIK_VERSION);
    return 0;
  }

  launch.seed = cl.seed ? *cl.seed : std::random_device{}() * 0x100000000ull + std::random_device{}();
  launch.paths = zk::ResolvePaths(cl.home);
  if (launch.startOrder.empty()) launch.startOrder = scene::DefaultStartOrder();
  launch.buildScene = [sceneConfig](zk::Scene& s) { scene::BuildMainScene(s, sceneConfig); };

  if (!cl.headless) return zk::RunDesktop(launch, {ZORVIK_PACKAGE_ID});

  cl.headlessConfig.packageId = ZORVIK_PACKAGE_ID;
  zk::Driver driver(cl.headlessConfig, stdout);
  if (cl.script == "-") return driver.Run(std::cin);
  std::ifstream file(cl.script);
  if (!file) return Fail("cannot read script " + cl.script);
  return driver.Run(file);
}
