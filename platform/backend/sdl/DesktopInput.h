#pragma once
// Turns SDL's mouse, finger and keyboard events into the frame's input: the UI's pointer, keys and
// text as events (which the engine hands to the one Interaction of the launch in the frame's input
// phase), and touches per frame. The system layer above the game (dialogs, the share sheet, test
// ads) is offered every event first. What it hands on can be written down as script lines.
#include <SDL.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/ScreenSpace.h"
#include "platform/ui/Interaction.h"

namespace zk {

class SystemOverlay;

class DesktopInput {
 public:
  // Where the window's points land now.
  using Space = std::function<ScreenSpace()>;
  DesktopInput(Interaction& ui, Space space);

  // The system layer above the game gets the pointer and the Back key first.
  void SetOverlay(SystemOverlay* overlay) { overlay_ = overlay; }
  void Handle(const SDL_Event& e);
  // The events since the last call, for a frame's input phase.
  std::vector<InputEvent> TakeEvents() { return std::exchange(events_, {}); }
  // This frame's events and touches; what was pressed is consumed.
  InputFrame TakeFrame();
  bool CloseRequested() const { return close_; }

  const SceneObject* Pressed() const { return ui_.Pressed(); }
  const SceneObject* Focus() const { return ui_.Focus(); }
  TextInput* Typing() const { return ui_.Typing(); }
  std::vector<SceneObject*> Reachable() const { return ui_.Reachable(); }
  // Something the player did since the last frame (the window draws again).
  bool TakeActivity() { return std::exchange(activity_, false); }

  // Gets every input as a driver script line ("pointer down X,Y", "key tab", "type TEXT", ...).
  void Record(std::function<void(const std::string& line)> record);

 private:
  void KeyDown(const SDL_KeyboardEvent& key);
  void Pointer(InputEvent::Kind kind, Vec2 window);
  void Key(NavKey key);
  void Note(const std::string& line) {
    if (record_) record_(line);
  }

  struct Finger {
    Vec2 position;  // screen pixels
    Vec2 moved;     // since the last frame
  };

  bool OverlayTakes(const SDL_Event& e);

  Interaction& ui_;
  Space space_;
  SystemOverlay* overlay_ = nullptr;
  std::vector<InputEvent> events_;
  std::function<void(const std::string& line)> record_;
  std::map<SDL_FingerID, Finger> fingers_;
  bool mouseHeld_ = false;
  Vec2 mouseScreen_, mouseMoved_;
  float wheelSpread_ = 0;  // Ctrl+wheel this frame: how far two virtual fingers move apart
  bool close_ = false;
  bool activity_ = true;
};

}  // namespace zk
