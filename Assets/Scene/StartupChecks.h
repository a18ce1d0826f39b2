#pragma once
#include "platform/core/Scene.h"

namespace scene {

// The start-up checks and their popups: no network (only quits), storage permission refused.
void BuildStartupChecks(zk::Scene& scene, zk::SceneObject& canvas);

}  // namespace scene
