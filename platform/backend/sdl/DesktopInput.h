#pragma once
// Turns SDL's mouse, finger and keyboard events into what the game understands: the UI's
// pointer and keys (through the same Interaction a script drives), the Back key, and touches
// per frame. What it hands on can be written down as script lines, for a recording.
#include <SDL.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/base/Object.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Interaction.h"

namespace zk {

class SystemOverlay;

class DesktopInput {
 public:
  // Window coordinates (as SDL reports them) to design units, and to the engine's screen pixels.
  using Mapping = std::function<Vec2(Vec2 window)>;
  DesktopInput(Engine& engine, Mapping toDesign, Mapping toScreen);

  // The system layer above the game gets the pointer and the Back key first.
  void SetOverlay(SystemOverlay* overlay) { overlay_ = overlay; }
  void Handle(const SDL_Event& e);
  // This frame's touches and keys; what was pressed is consumed.
  InputFrame TakeFrame();
  bool CloseRequested() const { return close_; }

  const SceneObject* Pressed() const { return ui_.Pressed(); }
  const SceneObject* Focus() const { return ui_.Focus(); }
  TextInput* Typing() const { return ui_.Typing(); }
  std::vector<SceneObject*> Reachable() const { return ui_.Reachable(); }
  // Something the player did since the last frame (the window draws again).
  bool TakeActivity() { return std::exchange(activity_, false); }

  // Gets every input as a driver script line ("pointer down X,Y", "key tab", "type TEXT", ...).
  std::function<void(const std::string& line)> record;

 private:
  void KeyDown(const SDL_KeyboardEvent& key);
  void Pointer(const char* what, Vec2 window);
  void Key(NavKey key);
  void Note(const std::string& line) {
    if (record) record(line);
  }

  struct Finger {
    Vec2 position;  // screen pixels
    Vec2 moved;     // since the last frame
  };

  bool OverlayTakes(const SDL_Event& e);

  Engine& engine_;
  Mapping toDesign_, toScreen_;
  SystemOverlay* overlay_ = nullptr;
  Interaction ui_;
  std::map<SDL_FingerID, Finger> fingers_;
  bool mouseHeld_ = false;
  Vec2 mouseScreen_, mouseMoved_;
  float wheelSpread_ = 0;  // Ctrl+wheel this frame: how far two virtual fingers move apart
  bool escape_ = false;
  bool close_ = false;
  bool activity_ = true;
};

// "X,Y" of a point in screen pixels, as script lines write it.
std::string ScriptPoint(Vec2 p);

}  // namespace zk
