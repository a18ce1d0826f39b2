#pragma once
// Whether a frame has anything new to show. The window steps the game every frame but draws and
// presents only when the frame's draw list differs from the last one's, a motion is playing, or
// the host saw something (input, a resize, an exposed window): at rest it costs next to nothing.
// What the renderer draws and what decides are one list, so nothing can change on screen unseen.
#include <vector>

#include "platform/render/SceneRenderer.h"

namespace zk {
class Scene;
}

namespace zk::render {

class PresentGate {
 public:
  // True when this frame must be drawn: a call per frame, before drawing. It records the frame
  // in `renderer`, whose DrawRecorded() then draws it.
  bool Due(SceneRenderer& renderer, Scene& scene, const DrawState& state);
  // Something the scene does not show changed (the window was resized or exposed).
  void Invalidate() { forced_ = true; }
  // Nothing drawn so far asks for the next frame (no motion playing or just ended, nothing forced).
  bool Settled() const { return !forced_ && !wasMoving_; }

  // Whether an animator of a shown node is still inside its clip.
  static bool Moving(Scene& scene, double time);

 private:
  std::vector<DrawOp> last_;
  bool forced_ = true;
  bool wasMoving_ = false;
};

}  // namespace zk::render
