/*
 * Steps the engine first, then the script's clock, then the ad network up to that clock, and turns
 * a script's words into nodes and button presses.
 */
#include "platform/backend/headless/ScriptPlay.h"

#include <cmath>
#include <string>

#include "platform/base/Log.h"
#include "platform/ui/Button.h"

namespace zk::script {

// Taking off 1e-6 keeps rounding error from adding a frame: 0.5 s gives 30, 0.51 s (30.6) gives
// 31.
double FramesFor(double seconds) { return std::ceil(seconds * 60.0 - 1e-6); }

void StepFrame(Engine& engine, HeadlessServices& services, ads::SimulatedNetwork& network, InputFrame input) {
  engine.Step(kFrame, std::move(input));
  services.scriptSeconds += static_cast<double>(kFrame);
  // Loads due by now finish on the network's thread before the next frame begins.
  network.AdvanceTo(services.scriptSeconds);
}

bool Press(SceneObject& node) {
  auto* button = node.GetComponent<Button>();
  if (!button || !node.ActiveInHierarchy()) {
    TracePlatform("touch-missed " + node.Name());
    return false;
  }
  return button->Press();
}

Scene::Resolved Resolve(Scene& scene, std::string_view command, std::string_view word) {
  const Scene::Resolver* resolve = scene.FindResolver(command);
  // With no resolver for the command, the word is never looked at.
  if (!resolve) return {nullptr, "the scene has nothing to " + std::string(command)};
  return (*resolve)(word);
}

}  // namespace zk::script
