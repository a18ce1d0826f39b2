#include "app/Demo.h"

#include <stdlib.h>

#include <random>
#include <string>

#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/MemoryController.h"
#include "app/Run.h"
#include "platform/ads/SimulatedNetwork.h"
#include "platform/audio/Audio.h"
#include "platform/backend/headless/HeadlessServices.h"
#include "platform/backend/headless/ScenePngWriter.h"
#include "platform/backend/headless/ScriptPlay.h"
#include "platform/base/Escape.h"
#include "platform/base/Log.h"
#include "platform/base/ScopeExit.h"
#include "platform/services/Locale.h"
#include "platform/ui/TextInput.h"

namespace app {
namespace {

constexpr double kFindsNewOne = 0.93;  // the demo player's chance of finding the new picture

// The game's own lines are not the demo's: it tells its story itself.
struct Quiet final : zk::LogSink {
  void Debug(std::string_view) override {}
  void Error(std::string_view) override {}
  void Platform(std::string_view) override {}
};

}  // namespace

int RunDemo(zk::LaunchSettings launch, const std::filesystem::path& out, bool ownHome,
            const std::optional<std::string>& language, std::FILE* progress, std::ostream& err) {
  std::string tempHome;
  if (!ownHome) {
    // A home of its own: the demo's name must not replace the player's.
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvik-demo-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
      err << "zorvik: cannot make a folder for the demo\n";
      return 1;
    }
    tempHome = pattern;
    launch.paths = zk::ResolvePaths(tempHome, launch.app.name);
  }
  const zk::ScopeExit cleanup([dir = tempHome] {
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  });
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) {
    err << "zorvik: " << zk::ReasonLine("cannot make " + out.string() + ": " + ec.message()) << "\n";
    return 1;
  }

  Quiet quiet;
  zk::SetLogSink(&quiet);
  const zk::ScopeExit sinkReset([] { zk::SetLogSink(nullptr); });
  zk::HeadlessServices services;
  services.deviceLanguage = language ? *language : zk::LanguageNameFromLocale(zk::LocaleFromEnvironment());
  services.persistentDataPath = launch.paths.data.string();
  services.cachePath = launch.paths.cache.string();
  services.picturesPath = launch.paths.pictures.string();
  services.storageRoot = launch.paths.home;
  services.clockStart = zk::SecondsFromLocalTime(zk::RealLocalTime());
  zk::NullAudioOutput audio;
  zk::ads::SimulatedNetwork network(zk::ads::SimulatedNetwork::Clock::Script, launch.adsAppId);
  std::unique_ptr<zk::AppInstance> app;
  try {
    app = std::make_unique<zk::AppInstance>(launch, services, audio, nullptr, zk::MediaServices{}, &network);
  } catch (const zk::LaunchError& e) {
    err << "zorvik: " << zk::ReasonLine(e.Reason()) << "\n";
    return 2;
  }
  zk::Engine& engine = app->GetEngine();
  zk::Scene& scene = engine.GetScene();
  auto wait = [&](double seconds) {
    for (double i = 0; i < zk::script::FramesFor(seconds); ++i) zk::script::StepFrame(engine, services, network, {});
  };
  zk::ScenePngWriter camera(540, 960, services.deviceLanguage);
  int shots = 0;
  auto shoot = [&](const char* screen) {
    std::filesystem::path file = out / (std::to_string(++shots) + "-" + screen + ".png");
    std::string problem;
    if (!camera.Save(engine, file, problem))
      err << "zorvik: " << zk::ReasonLine(file.string() + ": " + problem) << "\n";
  };
  auto press = [&](const char* name) {
    zk::SceneObject* node = scene.FindObject(name);
    return node && zk::script::Press(*node);
  };

  std::fprintf(progress, "Zorvik demo, seed %llu: a player who finds the new picture %d times in 100\n",
               static_cast<unsigned long long>(launch.seed), static_cast<int>(kFindsNewOne * 100));
  wait(1.5);  // the splash
  shoot("main");
  if (auto* input = scene.FindComponent<zk::TextInput>()) input->SetText("Demo");
  if (!press("StartButton")) {
    err << "zorvik: the demo found no start button\n";
    return 1;
  }
  wait(0.5);
  shoot("memorise");
  std::fprintf(progress, "remember the two pictures, then find the new one\n");
  press("NextButton");
  wait(1.0);
  shoot("quest");

  std::mt19937_64 player(launch.seed ^ 0x5eedu);
  std::bernoulli_distribution findsIt(kFindsNewOne);
  GameManager& game = *GameManager::instance;
  MemoryController& core = *MemoryController::instance;
  for (int step = 1; game.ResultUI && !game.ResultUI->ActiveSelf() && step <= 200; ++step) {
    int cards = core.targetcards;
    bool right = findsIt(player);
    zk::Scene::Resolved card = zk::script::Resolve(scene, "select", right ? "newest" : "wrong");
    if (!card.object) break;
    zk::script::Press(*card.object);
    std::fprintf(progress, "step %d: %d cards, %s\n", step, cards,
                 right ? "found the new picture" : "touched one seen before");
    std::fflush(progress);
    if (!right || core.correctCnt > 102) shoot("last-board");
    wait(1.2);
  }
  wait(0.5);
  shoot("result");
  std::fprintf(progress, "result: grade %s, score %s; %d pictures in %s\n", game.level.value_or("?").c_str(),
               game.score.value_or("?").c_str(), shots, out.string().c_str());
  app.reset();
  return 0;
}

}  // namespace app
