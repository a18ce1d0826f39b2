#pragma once
#include "platform/core/Scene.h"

namespace scene {

// The result screen's share and save: their buttons, the share link's component, the capture
// with its flash and the save popup's message. Called once the screens and popups exist.
void BuildResultActions(zk::Scene& scene);

}  // namespace scene
