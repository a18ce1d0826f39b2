#pragma once
// How a script plays the game, shared by the driver and the in-process test fixture: whole
// frames on the script's clock, and touches of what it names.
#include <string_view>

#include "platform/ads/SimulatedNetwork.h"
#include "platform/backend/headless/HeadlessServices.h"
#include "platform/core/Engine.h"

namespace zk::script {

inline constexpr float kFrame = kScriptFrame;

// Whole frames until `seconds` have passed (a hair under a frame boundary counts as on it).
double FramesFor(double seconds);

// One frame: the game steps 1/60 s, and the script's clock and the ad network's follow.
void StepFrame(Engine& engine, HeadlessServices& services, ads::SimulatedNetwork& network, InputFrame input);

// A touch on `node`'s button, as a finger would: false, and "P touch-missed NAME", when the node
// is hidden or has no button.
bool Press(SceneObject& node);

// What the game says `command WORD` touches (`select newest`): the node, or null and why not.
Scene::Resolved Resolve(Scene& scene, std::string_view command, std::string_view word);

}  // namespace zk::script
