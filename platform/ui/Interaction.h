#pragma once
// What a pointer and a keyboard do to the UI, the same in the window and in a script: a press of
// the button under the pointer, the name input taking keys, the keyboard's focus moved by Tab and
// by the arrows along the on-screen layout. Points are the canvas's design units as the screen
// shows them ("view"): the camera's zoom is undone here. The engine hands it each frame's events.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/base/Object.h"
#include "platform/input/Input.h"

namespace zk {

class Scene;
class SceneObject;
class TextInput;

class Interaction {
 public:
  explicit Interaction(Scene& scene) : scene_(scene) {}
  ~Interaction();

  void PointerDown(Vec2 view);
  void PointerMove(Vec2 view);
  void PointerUp(Vec2 view);
  // Something above the scene took the pointer: the held button is let go without a press.
  void CancelPress() {
    pressed_ = nullptr;
    overPressed_ = false;
  }
  // One event of a frame; true when it is the Back key for the game (not eaten by the name input).
  bool Dispatch(const InputEvent& e);
  // Returns true when the key is the Back key for the game (not eaten by the name input).
  bool Key(NavKey key);
  void Type(std::string_view text);
  // Before each frame: a keyboard focus that went out of sight moves to one in sight.
  void BeginFrame();

  // The button held down while the pointer is still on it: drawn darker.
  const SceneObject* Pressed() const;
  // Where the keyboard is: outlined. What the game selects by itself (every new card) is not
  // shown: it would point at the answer.
  const SceneObject* Focus() const;
  // The name input being typed into, if any.
  TextInput* Typing() const { return typing_.Get(); }
  // Controls Tab reaches, in reading order: shown, interactable, not covered by anything that
  // takes touches. Buttons and text inputs.
  std::vector<SceneObject*> Reachable() const;

  // Told when the name input starts or stops taking keys (the window shows its text input then).
  std::function<void(bool typing)> onTyping;
  // Told of every event before it is dispatched, and when a key or typed text changed the name
  // input's text.
  std::function<void(const InputEvent& e)> onEvent;
  std::function<void(const TextInput& input)> onTyped;
  // Told what the input being typed into gives to copy (the window puts it on the clipboard).
  std::function<void(const std::string& text)> onCopy;

 private:
  void StartTyping(TextInput& input);
  void StopTyping();
  void FocusOn(SceneObject* node);
  void MoveInOrder(int direction);
  void MoveAlong(Vec2 direction);
  void Activate(SceneObject& node);
  bool InSight(const SceneObject* node) const;

  Scene& scene_;
  Ref<SceneObject> pressed_;
  bool overPressed_ = false;
  Ref<TextInput> typing_;
  Ref<SceneObject> focus_;
  std::deque<Ref<SceneObject>> history_;  // where the keyboard was before, newest first
};

}  // namespace zk
