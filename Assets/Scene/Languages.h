#pragma once
#include "Assets/Scene/MainScene.h"
#include "platform/core/Scene.h"

namespace scene {

// The language choice: `Translation` and its labels, the title picture, the language button and
// its popup. Every localized label must exist by its slot name before this runs.
void BuildLanguages(zk::Scene& scene, zk::SceneObject& canvas, const SceneConfig& config);

}  // namespace scene
