#pragma once
#include "platform/core/Scene.h"

namespace scene {

// What `select newest|wrong|NAME` touches: the card found last, any other card of the quest
// grid, or the card of that name; the scene hands it to whoever drives the game.
void AddQuestSelection(zk::Scene& scene);

}  // namespace scene
