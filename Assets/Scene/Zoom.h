#pragma once
#include "platform/core/Scene.h"

namespace scene {

// The scene's camera pointed at the canvas, and the two-finger zoom with its size label, which sits
// outside the canvas so that zooming never takes it out of sight.
void BuildZoom(zk::Scene& scene, zk::SceneObject& canvas);

}  // namespace scene
