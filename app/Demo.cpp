/*
 * Plays one game from the splash to the result without a window. RunDemo prepares the folders, the
 * log sink, the services and the app, then hands them to a DemoPlayer, which alternates between
 * stepping frames, pressing objects in the scene and saving pictures. The player keeps references
 * to what RunDemo owns, so the order of the locals there is also the order of lifetimes. Progress
 * goes to one stream and problems to another.
 */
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

// Also printed as a percentage: 0.93 * 100 is cut to the whole number 93.
constexpr double kFindsNewOne = 0.93;  // the demo player's chance of finding the new picture

// The game's own lines are not the demo's: it tells its story itself.
struct Quiet final : zk::LogSink {
  void Debug(std::string_view) override {}
  void Error(std::string_view) override {}
  void Platform(std::string_view) override {}
};

// A home of its own: the demo's name must not replace the player's.
bool UseOwnHome(zk::LaunchSettings& launch, std::string& tempHome, std::ostream& err) {
  std::string pattern = (std::filesystem::temp_directory_path() / "zorvik-demo-XXXXXX").string();
  // mkdtemp writes the folder's real name over the X's in place, so it needs the string's own
  // writable buffer.
  if (!::mkdtemp(pattern.data())) {
    err << "zorvik: cannot make a folder for the demo\n";
    return false;
  }
  // Set only once the folder exists; an empty tempHome tells the cleanup in RunDemo that there is
  // nothing to remove.
  tempHome = pattern;
  launch.paths = zk::ResolvePaths(tempHome, launch.app.name);
  return true;
}

bool MakeFolder(const std::filesystem::path& out, std::ostream& err) {
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  // The verdict rests on ec, because create_directories also returns false for a folder that was
  // already there.
  if (ec) err << "zorvik: " << zk::ReasonLine("cannot make " + out.string() + ": " + ec.message()) << "\n";
  return !ec;
}

// Must run before a DemoPlayer is built, since its camera takes deviceLanguage from these
// services.
void SetUpServices(zk::HeadlessServices& services, const zk::LaunchSettings& launch,
                   const std::optional<std::string>& language) {
  services.deviceLanguage = language ? *language : zk::LanguageNameFromLocale(zk::LocaleFromEnvironment());
  services.persistentDataPath = launch.paths.data.string();
  services.cachePath = launch.paths.cache.string();
  services.picturesPath = launch.paths.pictures.string();
  services.storageRoot = launch.paths.home;
  services.clockStart = zk::SecondsFromLocalTime(zk::RealLocalTime());
}

// The demo's player on the launched game: it waits, presses, touches quest cards, tells how it
// goes and saves a picture of each screen it passes.
class DemoPlayer {
 public:
  DemoPlayer(zk::AppInstance& app, zk::HeadlessServices& services, zk::ads::SimulatedNetwork& network,
             const std::filesystem::path& out, std::FILE* progress, std::ostream& err)
      : engine_(app.GetEngine()),
        scene_(engine_.GetScene()),
        services_(services),
        network_(network),
        out_(out),
        progress_(progress),
        err_(err),
        camera_(540, 960, services.deviceLanguage) {}

  // The whole run, from the splash to the result; the exit code.
  int Play(uint64_t seed) {
    std::fprintf(progress_, "Zorvik demo, seed %llu: a player who finds the new picture %d times in 100\n",
                 static_cast<unsigned long long>(seed), static_cast<int>(kFindsNewOne * 100));
    Wait(1.5);  // the splash
    Shoot("main");
    // The name goes in before the start button is pressed; a scene without a text field is played
    // all the same.
    if (auto* input = scene_.FindComponent<zk::TextInput>()) input->SetText("Demo");
    if (!Press("StartButton")) {
      err_ << "zorvik: the demo found no start button\n";
      return 1;
    }
    Wait(0.5);
    Shoot("memorise");
    std::fprintf(progress_, "remember the two pictures, then find the new one\n");
    Press("NextButton");
    Wait(1.0);
    Shoot("quest");
    PlayBoards(seed);
    Wait(0.5);
    Shoot("result");
    const GameManager& game = *GameManager::instance;
    std::fprintf(progress_, "result: grade %s, score %s; %d pictures in %s\n", game.level.value_or("?").c_str(),
                 game.score.value_or("?").c_str(), shots_, out_.string().c_str());
    return 0;
  }

 private:
  // Board after board until the result shows: mostly the new picture, now and then one seen before.
  void PlayBoards(uint64_t seed) {
    // The same seed gives the same choices, from a generator seeded apart from the launch seed: 7
    // becomes 7 ^ 0x5eed = 0x5eea.
    std::mt19937_64 player(seed ^ 0x5eedu);
    std::bernoulli_distribution findsIt(kFindsNewOne);
    const GameManager& game = *GameManager::instance;
    const MemoryController& core = *MemoryController::instance;
    // Ends when the result shows; the limit of 200 steps stops a run that never gets there.
    for (int step = 1; game.ResultUI && !game.ResultUI->ActiveSelf() && step <= 200; ++step) {
      // Read before the press, so that the line printed below gives the board the choice was made
      // on.
      int cards = core.targetcards;
      bool right = findsIt(player);
      zk::Scene::Resolved card = zk::script::Resolve(scene_, "select", right ? "newest" : "wrong");
      if (!card.object) break;
      zk::script::Press(*card.object);
      std::fprintf(progress_, "step %d: %d cards, %s\n", step, cards,
                   right ? "found the new picture" : "touched one seen before");
      std::fflush(progress_);
      // Taken before the wait lets further frames run: after a wrong touch, or once correctCnt
      // reaches 103.
      if (!right || core.correctCnt > 102) Shoot("last-board");
      Wait(1.2);
    }
  }

  void Wait(double seconds) {
    for (double i = 0; i < zk::script::FramesFor(seconds); ++i) zk::script::StepFrame(engine_, services_, network_, {});
  }

  // Numbers count up from 1 across the run, as in 1-main.png, 2-memorise.png. A failed save is
  // reported, but the run goes on and its exit code stays the same.
  void Shoot(const char* screen) {
    std::filesystem::path file = out_ / (std::to_string(++shots_) + "-" + screen + ".png");
    std::string problem;
    if (!camera_.Save(engine_, file, problem))
      err_ << "zorvik: " << zk::ReasonLine(file.string() + ": " + problem) << "\n";
  }

  // False when the scene has no such object or the press itself reports failure.
  bool Press(const char* name) {
    zk::SceneObject* node = scene_.FindObject(name);
    return node && zk::script::Press(*node);
  }

  // engine_ must stay declared before scene_, which is initialised from it.
  zk::Engine& engine_;
  zk::Scene& scene_;
  zk::HeadlessServices& services_;
  zk::ads::SimulatedNetwork& network_;
  const std::filesystem::path& out_;
  std::FILE* progress_;
  std::ostream& err_;
  zk::ScenePngWriter camera_;
  int shots_ = 0;
};

}  // namespace

// Returns 1 when a folder cannot be made or the start button cannot be pressed, 2 when the launch
// is refused, otherwise 0.
int RunDemo(zk::LaunchSettings launch, const std::filesystem::path& out, bool ownHome,
            const std::optional<std::string>& language, std::FILE* progress, std::ostream& err) {
  std::string tempHome;
  if (!ownHome && !UseOwnHome(launch, tempHome, err)) return 1;
  // Declared ahead of the services and the app so that it runs after they are gone. The lambda
  // copies tempHome, which must therefore be final by now.
  const zk::ScopeExit cleanup([dir = tempHome] {
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  });
  if (!MakeFolder(out, err)) return 1;

  Quiet quiet;
  zk::SetLogSink(&quiet);
  // Declared after quiet, so the sink is unset before the object it points to is destroyed.
  const zk::ScopeExit sinkReset([] { zk::SetLogSink(nullptr); });
  zk::HeadlessServices services;
  SetUpServices(services, launch, language);
  zk::NullAudioOutput audio;
  zk::ads::SimulatedNetwork network(zk::ads::SimulatedNetwork::Clock::Script, launch.adsAppId);
  std::unique_ptr<zk::AppInstance> app;
  try {
    app = std::make_unique<zk::AppInstance>(launch, services, audio, nullptr, zk::MediaServices{}, &network);
  } catch (const zk::LaunchError& e) {
    err << "zorvik: " << zk::ReasonLine(e.Reason()) << "\n";
    return 2;
  }
  DemoPlayer player(*app, services, network, out, progress, err);
  const int code = player.Play(launch.seed);
  // The player's references into the app are dead from here on, which is why the code was stored
  // first.
  app.reset();
  return code;
}

}  // namespace app
