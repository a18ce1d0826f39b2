/*
 * SDL events become two kinds of input here: a queue of InputEvents in design coordinates, and
 * touch state in screen pixels that lives on between frames. Handle offers an event to the overlay
 * first, and what the overlay leaves either joins the queue or updates the fingers, the held mouse
 * or the wheel spread. TakeFrame, called once a frame, empties the queue and turns that state into
 * touches, using up the movement but keeping positions and what is held. When recording is on,
 * pointer, key and typing lines come from the UI's callbacks and touch lines from TakeFrame.
 */
#include "platform/backend/sdl/DesktopInput.h"

#include <cstdio>

#include "platform/backend/ScriptLine.h"
#include "platform/backend/sdl/SystemOverlay.h"
#include "platform/backend/sdl/TextEditKeys.h"
#include "platform/ui/TextInput.h"

namespace zk {
namespace {

// Screen pixels: one notch of Ctrl+wheel moves the virtual fingers this much further apart.
constexpr float kWheelSpread = 40;
// The base distance sets how strong a notch is: one notch takes the fingers from 300 to 340 pixels
// apart, a zoom of about 1.13.
constexpr float kWheelFingers = 300;

}  // namespace

DesktopInput::DesktopInput(Interaction& ui, Space space) : ui_(ui), space_(std::move(space)) {
  // SDL sends text events only between these two calls, so they follow the UI in and out of
  // typing.
  ui_.onTyping = [](bool on) { on ? SDL_StartTextInput() : SDL_StopTextInput(); };
  ui_.onCopy = [](const std::string& text) { SDL_SetClipboardText(text.c_str()); };
}

// Lines are written as the frame hands the events to the UI, in their order, with the text a key or
// typing made: the script states the result.
void DesktopInput::Record(std::function<void(const std::string& line)> record) {
  record_ = std::move(record);
  // The callbacks hold `this`, so the object must stay where it is for as long as the UI may call
  // them.
  ui_.onEvent = [this](const InputEvent& e) {
    switch (e.kind) {
      case InputEvent::Kind::PointerDown:
      case InputEvent::Kind::PointerUp:
        // The event carries a design point, but scripts speak in screen pixels, so it is mapped
        // back with the space of this moment.
        Note(std::string("pointer ") + (e.kind == InputEvent::Kind::PointerDown ? "down " : "up ") +
             ScriptPoint(space_().ScreenOfDesign(e.point)));
        break;
      case InputEvent::Kind::Key: Note(std::string("key ") + NavKeyWord(e.key)); break;
      default: break;
    }
  };
  ui_.onTyped = [this](const TextInput& t) { Note("type " + ScriptWord(t.GetText())); };
}

void DesktopInput::Pointer(InputEvent::Kind kind, Vec2 window) {
  events_.push_back({kind, space_().DesignOf(window), {}, {}});
}

void DesktopInput::Key(NavKey key) { events_.push_back({InputEvent::Kind::Key, {}, key, {}}); }

// True means the event goes no further. The overlay decides for itself on left clicks and keys,
// while motion, wheel and text are swallowed only when it is modal. Everything else passes, so a
// lifted finger is still removed and a quit or a window change still gets through.
bool DesktopInput::OverlayTakes(const SDL_Event& e) {
  if (!overlay_) return false;
  auto at = [&](int x, int y) { return space_().DesignOf({static_cast<float>(x), static_cast<float>(y)}); };
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button != SDL_BUTTON_LEFT || !overlay_->PointerDown(at(e.button.x, e.button.y))) return false;
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT || !overlay_->PointerUp(at(e.button.x, e.button.y))) return false;
      break;
    case SDL_KEYDOWN: return overlay_->KeyDown(e.key);
    case SDL_MOUSEMOTION:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_TEXTINPUT: return overlay_->Modal();
    default: return false;
  }
  // The game lets go of whatever it held when the overlay took over.
  fingers_.clear();
  mouseHeld_ = false;
  events_.push_back({InputEvent::Kind::PointerCancel, {}, {}, {}});
  return true;
}

void DesktopInput::Handle(const SDL_Event& e) {
  if (OverlayTakes(e)) return;
  switch (e.type) {
    case SDL_QUIT: close_ = true; break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button != SDL_BUTTON_LEFT) break;
      activity_ = true;
      // SDL also reports touches as mouse events under this id. Such a press still clicks in the
      // UI, but it does not hold the mouse, since the finger is tracked in fingers_ already.
      mouseHeld_ = e.button.which != SDL_TOUCH_MOUSEID;
      // The first motion after the press is measured from here.
      mouseScreen_ = space_().ScreenOf({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      Pointer(InputEvent::Kind::PointerDown, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      break;
    case SDL_MOUSEMOTION: {
      ScreenSpace space = space_();
      Vec2 design = space.DesignOf({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
      Vec2 screen = space.ScreenOfDesign(design);
      // Motions add up until TakeFrame: moves of 3 and 4 pixels in one frame make one touch that
      // moved 7. Hovering adds nothing, or the next drag would begin with a jump.
      if (mouseHeld_) mouseMoved_ = mouseMoved_ + (screen - mouseScreen_);
      mouseScreen_ = screen;
      // A held button's shade comes and goes with the pointer; the frame's drawing sees it.
      events_.push_back({InputEvent::Kind::PointerMove, design, {}, {}});
      break;
    }
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT) break;
      activity_ = true;
      mouseHeld_ = false;
      Pointer(InputEvent::Kind::PointerUp, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION: {
      // Finger positions come as fractions of the window.
      int w = 0, h = 0;
      if (SDL_Window* win = SDL_GetWindowFromID(e.tfinger.windowID)) SDL_GetWindowSize(win, &w, &h);
      Vec2 screen = space_().ScreenOf({e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h)});
      // A finger not seen before starts with no movement, even if its first event is a motion. A
      // known one adds the step from its last position, so several motions in a frame sum up.
      auto [it, fresh] = fingers_.try_emplace(e.tfinger.fingerId, Finger{screen, {}});
      if (!fresh) {
        it->second.moved = it->second.moved + (screen - it->second.position);
        it->second.position = screen;
      }
      break;
    }
    // A finger that lands and lifts between two frames therefore shows up in no frame's touches.
    case SDL_FINGERUP: fingers_.erase(e.tfinger.fingerId); break;
    case SDL_KEYDOWN:
      activity_ = true;
      KeyDown(e.key);
      break;
    case SDL_TEXTEDITING:
      // Half-composed text, as from an input method, matters only to an input that is being typed
      // in.
      if (ui_.Typing()) {
        activity_ = true;
        InputEvent compose{InputEvent::Kind::Edit, {}, {}, e.edit.text, TextEdit::Compose};
        events_.push_back(std::move(compose));
      }
      break;
    case SDL_TEXTINPUT:
      activity_ = true;
      events_.push_back({InputEvent::Kind::Text, {}, {}, e.text.text});
      break;
    case SDL_WINDOWEVENT:
      activity_ = true;  // exposed, resized, shown again: draw
      break;
    case SDL_MOUSEWHEEL:
      // Ctrl+wheel is a pinch for a mouse: away from you spreads the fingers, zooming in.
      if (SDL_GetModState() & KMOD_CTRL) {
        // A flipped wheel reports the opposite sign, so it is turned back: y = -1 flipped counts
        // as 1 notch and adds 40 to the spread.
        int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        wheelSpread_ += static_cast<float>(notches) * kWheelSpread;
        activity_ = true;
      }
      break;
    default: break;
  }
}

void DesktopInput::KeyDown(const SDL_KeyboardEvent& key) {
  // An editing key returns here, before the repeat check below, so a held one goes on editing. A
  // key that is no edit falls through to navigation even while typing.
  if (ui_.Typing())  // the input's own editing keys first
    if (std::optional<InputEvent> edit = TextEditEvent(key)) return events_.push_back(std::move(*edit));
  SDL_Keycode k = key.keysym.sym;
  bool typing = ui_.Typing() != nullptr;
  // Held keys repeat for moving and deleting, not for pressing.
  bool repeats =
      k == SDLK_TAB || k == SDLK_BACKSPACE || k == SDLK_UP || k == SDLK_DOWN || k == SDLK_LEFT || k == SDLK_RIGHT;
  if (key.repeat && !repeats) return;
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: Key(NavKey::Escape); break;
    case SDLK_TAB: Key((key.keysym.mod & KMOD_SHIFT) ? NavKey::BackTab : NavKey::Tab); break;
    case SDLK_UP: Key(NavKey::Up); break;
    case SDLK_DOWN: Key(NavKey::Down); break;
    case SDLK_LEFT: Key(NavKey::Left); break;
    case SDLK_RIGHT: Key(NavKey::Right); break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: Key(NavKey::Enter); break;
    case SDLK_SPACE:
      if (!typing) Key(NavKey::Enter);  // typed as text while typing
      break;
    case SDLK_BACKSPACE: Key(NavKey::Backspace); break;
    default: break;
  }
}

// Real fingers win over the wheel's virtual ones, and those over a held mouse; the kinds are never
// mixed in one frame. A finger or button held still gives a touch with zero movement.
InputFrame DesktopInput::TakeFrame() {
  InputFrame f;
  f.events = TakeEvents();
  for (auto& [id, finger] : fingers_) {
    f.touches.push_back({finger.position, finger.moved});
    finger.moved = {};
  }
  if (f.touches.empty() && wheelSpread_ != 0) {
    // Two virtual fingers about the pointer, kWheelFingers apart before this frame's move.
    float half = (kWheelFingers + wheelSpread_) / 2;
    f.touches.push_back({{mouseScreen_.x - half, mouseScreen_.y}, {-wheelSpread_ / 2, 0}});
    f.touches.push_back({{mouseScreen_.x + half, mouseScreen_.y}, {wheelSpread_ / 2, 0}});
  } else if (f.touches.empty() && mouseHeld_) {
    f.touches.push_back({mouseScreen_, mouseMoved_});
  }
  // Both are cleared even when fingers took precedence, so an unused spread or move does not
  // surface in a later frame.
  wheelSpread_ = 0;
  mouseMoved_ = {};
  // The frame's events reach the UI only after this returns, so its touch line comes before its
  // pointer and key lines.
  if (!f.touches.empty()) {
    std::string line = "touch";
    for (const Touch& t : f.touches) line += " " + ScriptPoint(t.position) + "," + ScriptPoint(t.deltaPosition);
    Note(line);
  }
  return f;
}

}  // namespace zk
