#pragma once
#include "platform/ui/Motion.h"

namespace scene {

// How a card moves in each state its controller plays: "Remove" shrinks and fades it away,
// "Select" (a wrong touch) shakes it and blushes it red, "Unselect" (the right one) pops it up
// with a green halo and settles. "Idle" has no clip: the card rests.
const zk::SharedMotionClips& CardMotions();

}  // namespace scene
