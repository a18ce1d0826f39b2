#pragma once
// The window's input for tests with no window: SDL events turned into the frame's input by the
// desktop's own translation, with a window the size of the canvas (window points are design units).
#include <utility>
#include <vector>

#include "platform/backend/Launch.h"
#include "platform/backend/sdl/DesktopInput.h"
#include "tests/render/RenderedGame.h"

namespace zt {

inline zk::DesktopInput CanvasSizedInput(RenderedGame& game) {
  return zk::DesktopInput(game.Game().App().GetInteraction(), [] {
    const zk::Vec2 canvas{1080, 1920};
    return zk::ScreenSpace{canvas, canvas, canvas, canvas, {}, 1};
  });
}

// Each event handed on at once, as a frame's input phase would; what the game's code of the
// frame reads (touches, the Back key) comes from TakeFrame.
struct FrameInput {
  zk::DesktopInput window;
  zk::FrameUi& ui;
  bool back = false;

  explicit FrameInput(RenderedGame& game) : window(CanvasSizedInput(game)), ui(*game.GetEngine().Ui()) {}
  void SetOverlay(zk::SystemOverlay* overlay) { window.SetOverlay(overlay); }
  void Handle(const SDL_Event& e) {
    window.Handle(e);
    zk::InputFrame events{window.TakeEvents(), {}, false};
    ui.Dispatch(events);
    back = back || events.escapeDown;
  }
  zk::InputFrame TakeFrame() {
    ui.FrameBegins();
    zk::InputFrame f = window.TakeFrame();
    f.escapeDown = std::exchange(back, false);
    return f;
  }
  const zk::SceneObject* Pressed() const { return window.Pressed(); }
  const zk::SceneObject* Focus() const { return window.Focus(); }
  std::vector<zk::SceneObject*> Reachable() const { return window.Reachable(); }
};

}  // namespace zt
