#pragma once
#include <vector>

#include "platform/base/Geometry.h"

namespace zk {

struct Touch {
  Vec2 position;       // screen pixels
  Vec2 deltaPosition;  // movement since the previous frame
};

// What the host saw for one frame; the backend fills it before the frame runs.
struct InputFrame {
  std::vector<Touch> touches;
  bool escapeDown = false;
};

class InputState {
 public:
  void BeginFrame(InputFrame frame) { frame_ = std::move(frame); }
  void EndFrame() { frame_ = {}; }

  bool EscapeDown() const { return frame_.escapeDown; }
  // Every finger that is down, whatever the touch mode: the pinch reads two of them.
  int TouchCount() const { return static_cast<int>(frame_.touches.size()); }
  Touch GetTouch(int index) const { return frame_.touches.at(static_cast<size_t>(index)); }

  // Single-touch mode (off) is what the UI's buttons take: the first finger only. The touch
  // query above is not narrowed by it, or a pinch could never be seen.
  bool multiTouchEnabled = true;

 private:
  InputFrame frame_;
};

}  // namespace zk
