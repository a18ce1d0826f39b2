#pragma once
#include "Assets/Scripts/GameManager.h"
#include "platform/core/Scene.h"

namespace scene {

// The ad manager with its splash and switches, the ad-free button and popup and the rewarded ad's
// control on the main screen.
// The guide screen offers the popup too: the ad-free button is hidden once ads are off.
void BuildAdvertising(zk::Scene& scene, zk::SceneObject& canvas, zk::SceneObject& mainScreen,
                      zk::SceneObject& guideScreen, GameManager& gm);

}  // namespace scene
