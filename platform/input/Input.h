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
  // With multi-touch off only the first touch is reported, as on a phone in single-touch mode.
  int TouchCount() const {
    int n = static_cast<int>(frame_.touches.size());
    return multiTouchEnabled ? n : (n > 0 ? 1 : 0);
  }
  Touch GetTouch(int index) const { return frame_.touches.at(static_cast<size_t>(index)); }

  bool multiTouchEnabled = true;

 private:
  InputFrame frame_;
};

}  // namespace zk
