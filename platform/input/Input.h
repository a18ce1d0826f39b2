#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Geometry.h"

namespace zk {

struct Touch {
  Vec2 position;       // screen pixels
  Vec2 deltaPosition;  // movement since the previous frame
};

enum class NavKey { Tab, BackTab, Up, Down, Left, Right, Enter, Backspace, Escape };
// The script's word for a key ("tab", "shift-tab", "up", ...) and back.
std::optional<NavKey> NavKeyFromWord(std::string_view word);
const char* NavKeyWord(NavKey key);

// What a text input's own editing keys do to it, at its caret; Compose carries the text an input
// method is composing.
enum class TextEdit { Left, Right, Home, End, DeleteBack, DeleteForward, SelectAll, Copy, Cut, Compose };

// One thing the player did to the UI, in the order it came. Pointer points are in the canvas's
// design units as the screen shows them (the camera's zoom is the UI's to undo).
struct InputEvent {
  enum class Kind {
    PointerDown,
    PointerMove,
    PointerUp,
    // Something above the scene took the pointer: the held button is let go without a press.
    PointerCancel,
    Key,
    Text,
    Edit,  // of the input being typed into
  };
  Kind kind = Kind::PointerMove;
  Vec2 point;
  NavKey key = NavKey::Tab;
  std::string text;
  TextEdit edit = TextEdit::End;
};

// What the host saw for one frame; the backend fills it before the frame runs, and the engine
// hands its events to the UI in the frame's input phase.
struct InputFrame {
  std::vector<InputEvent> events;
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
