#pragma once
// Whether a frame has anything new to show. The window steps the game every frame but draws and
// presents only when the look of the scene changed, a motion is playing, the caret blinked, or
// the host saw something (input, a resize, an exposed window): at rest it costs next to nothing.
#include <cstdint>

#include "platform/render/SceneRenderer.h"

namespace zk {
class Scene;
}

namespace zk::render {

class PresentGate {
 public:
  // True when this frame must be drawn: a call per frame, before drawing.
  bool Due(Scene& scene, const DrawState& state);
  // Something the scene does not show changed (the window was resized or exposed).
  void Invalidate() { forced_ = true; }
  // Nothing drawn so far asks for the next frame (no motion playing or just ended, nothing forced).
  bool Settled() const { return !forced_ && !wasMoving_; }

  // A hash of everything the renderer draws from: which nodes show, where, with what colours,
  // texts, pictures and animation states.
  static uint64_t Look(Scene& scene, const DrawState& state);
  // Whether an animator of a shown node is still inside its clip.
  static bool Moving(Scene& scene, double time);

 private:
  uint64_t last_ = 0;
  bool forced_ = true;
  bool wasMoving_ = false;
};

}  // namespace zk::render
