#pragma once
// Turns SDL's mouse, finger and keyboard events into what the game understands: presses of the
// button under the pointer, typing into the name input, the Back key, and touches per frame.
#include <SDL.h>

#include <functional>
#include <map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/base/Object.h"
#include "platform/input/Input.h"

namespace zk {

class Button;
class SystemOverlay;
class TextInput;

class DesktopInput {
 public:
  // Window coordinates (as SDL reports them) to design units, and to the engine's screen pixels.
  using Mapping = std::function<Vec2(Vec2 window)>;
  DesktopInput(Engine& engine, Mapping toDesign, Mapping toScreen);
  ~DesktopInput();

  // The system layer above the game gets the pointer and the Back key first.
  void SetOverlay(SystemOverlay* overlay) { overlay_ = overlay; }
  void Handle(const SDL_Event& e);
  // This frame's touches and keys; what was pressed is consumed.
  InputFrame TakeFrame();
  bool CloseRequested() const { return close_; }

  // The button held down while the pointer is still on it: drawn darker.
  const SceneObject* Pressed() const;
  // The selection the keyboard moved to, which gets its outline. What the game selects by
  // itself (every new card) is not shown: it would point at the answer.
  const SceneObject* Focus() const;
  // The name input being typed into, if any.
  TextInput* Typing() const;

  // Buttons Tab can reach: shown, interactable, not covered by anything that takes touches.
  std::vector<Button*> Reachable() const;

 private:
  void PointerDown(Vec2 design);
  void PointerMove(Vec2 design);
  void PointerUp(Vec2 design);
  void KeyDown(const SDL_KeyboardEvent& key);
  void Type(const char* text);
  void StartTyping(TextInput& input);
  void StopTyping();
  void MoveSelection(int direction);
  SceneObject& Root() const;

  struct Finger {
    Vec2 position;  // screen pixels
    Vec2 moved;     // since the last frame
  };

  bool OverlayTakes(const SDL_Event& e);

  Engine& engine_;
  Mapping toDesign_, toScreen_;
  SystemOverlay* overlay_ = nullptr;
  Ref<SceneObject> pressed_;
  bool overPressed_ = false;
  Ref<TextInput> typing_;
  Ref<SceneObject> keyboardFocus_;
  std::map<SDL_FingerID, Finger> fingers_;
  bool mouseHeld_ = false;
  Vec2 mouseScreen_, mouseMoved_;
  bool escape_ = false;
  bool close_ = false;
};

// Removes the last UTF-8 code point (all of its bytes) from `text`.
void PopCodePoint(std::string& text);

}  // namespace zk
