// zorvik in a browser page: the same scene and components as the desktop game, in the host of
// platform/backend/web. The page (index.html, page.js) has mounted the preference folder and
// loaded the fonts and pictures into /fonts and /pictures before this runs.
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>

#include "Assets/Scene/MainScene.h"
#include "Assets/Scene/SoundBank.h"
#include "Assets/Scripts/MemoryController.h"
#include "platform/backend/web/WebHost.h"
#include "platform/services/Locale.h"

namespace {

zk::LaunchSettings launch;
zk::DesktopOptions options;

}  // namespace

// The cards on the quest board, for the page's benchmark (?bench).
extern "C" EMSCRIPTEN_KEEPALIVE int bench_quest_cards() {
  const MemoryController* m = MemoryController::instance;
  if (!m || !m->questsGridObject.Get()) return 0;
  const zk::SceneObject& grid = *m->questsGridObject;
  int cards = 0;
  for (int i = 0; i < grid.ChildCount(); ++i)
    if (const zk::SceneObject* c = grid.Child(i); c != m->questObject.Get() && !c->IsPendingDestroy()) ++cards;
  return cards;
}

int main() {
  scene::RegisterComponents();
  const zk::PageFacts page = zk::ReadPage();
  launch.app = {"Zorvik", "zorvik"};
  launch.seed = (static_cast<uint64_t>(static_cast<double>(emscripten_random()) * 4294967296.0) << 32) ^
                static_cast<uint64_t>(emscripten_get_now() * 1000);
  launch.paths = zk::ResolvePaths("", launch.app.name);
  launch.screen = scene::kCanvasSize;
  launch.startOrder = scene::StartOrder({});
  scene::SceneConfig sceneConfig{scene::FindPictureDir("/zorvik"), ZORVIK_PACKAGE_ID};
  launch.buildScene = [sceneConfig](zk::Scene& s) { scene::BuildMainScene(s, sceneConfig); };
  launch.adsAppId = ZORVIK_ADMOB_APP_ID;
  // A link made in the page opens the result page of the site it is served from.
  if (!page.host.empty()) launch.sceneValues.push_back({"Share", "resultHost", page.host});

  options.device.packageId = ZORVIK_PACKAGE_ID;
  options.prepareSounds = scene::SynthesizeSounds;
  options.device.language = zk::LanguageNameFromLocale(zk::LocaleFromLanguageTag(page.language));
  // The page is loaded, so the network was there; the browser says no more than that.
  options.device.network = zk::Reachability::ViaLocalAreaNetwork;
  options.renderer = "software";

  static zk::WebHost host(launch, options);
  if (!host.Start()) return 1;
  return 0;
}
