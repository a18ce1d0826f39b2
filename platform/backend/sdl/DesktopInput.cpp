#include "platform/backend/sdl/DesktopInput.h"

#include "platform/backend/sdl/SystemOverlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Layout.h"
#include "platform/ui/TextInput.h"

namespace zk {

void PopCodePoint(std::string& text) {
  while (!text.empty()) {
    auto b = static_cast<unsigned char>(text.back());
    text.pop_back();
    if ((b & 0xC0) != 0x80) break;  // a lead byte or plain ASCII: the code point is gone
  }
}

DesktopInput::DesktopInput(Engine& engine, Mapping toDesign, Mapping toScreen)
    : engine_(engine), toDesign_(std::move(toDesign)), toScreen_(std::move(toScreen)) {}

DesktopInput::~DesktopInput() {
  if (typing_) StopTyping();
}

SceneObject& DesktopInput::Root() const { return engine_.GetScene().Root(); }

bool DesktopInput::OverlayTakes(const SDL_Event& e) {
  if (!overlay_) return false;
  auto at = [&](int x, int y) { return toDesign_({static_cast<float>(x), static_cast<float>(y)}); };
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button != SDL_BUTTON_LEFT || !overlay_->PointerDown(at(e.button.x, e.button.y))) return false;
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT || !overlay_->PointerUp(at(e.button.x, e.button.y))) return false;
      break;
    case SDL_KEYDOWN:
      if (e.key.keysym.sym != SDLK_ESCAPE && e.key.keysym.sym != SDLK_AC_BACK) return overlay_->Modal();
      if (e.key.repeat) return overlay_->Modal();
      return overlay_->BackKey();
    case SDL_MOUSEMOTION:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_TEXTINPUT:
      return overlay_->Modal();
    default:
      return false;
  }
  // The game lets go of whatever it held when the overlay took over.
  fingers_.clear();
  mouseHeld_ = false;
  pressed_ = nullptr;
  overPressed_ = false;
  return true;
}

void DesktopInput::Handle(const SDL_Event& e) {
  if (OverlayTakes(e)) return;
  switch (e.type) {
    case SDL_QUIT:
      close_ = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button != SDL_BUTTON_LEFT) break;
      mouseHeld_ = e.button.which != SDL_TOUCH_MOUSEID;
      mouseScreen_ = toScreen_({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      PointerDown(toDesign_({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
      break;
    case SDL_MOUSEMOTION: {
      Vec2 screen = toScreen_({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
      if (mouseHeld_) mouseMoved_ = mouseMoved_ + (screen - mouseScreen_);
      mouseScreen_ = screen;
      PointerMove(toDesign_({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}));
      break;
    }
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT) break;
      mouseHeld_ = false;
      PointerUp(toDesign_({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION: {
      // Finger positions come as fractions of the window.
      int w = 0, h = 0;
      if (SDL_Window* win = SDL_GetWindowFromID(e.tfinger.windowID)) SDL_GetWindowSize(win, &w, &h);
      Vec2 screen = toScreen_({e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h)});
      auto [it, fresh] = fingers_.try_emplace(e.tfinger.fingerId, Finger{screen, {}});
      if (!fresh) {
        it->second.moved = it->second.moved + (screen - it->second.position);
        it->second.position = screen;
      }
      break;
    }
    case SDL_FINGERUP:
      fingers_.erase(e.tfinger.fingerId);
      break;
    case SDL_KEYDOWN:
      KeyDown(e.key);
      break;
    case SDL_TEXTINPUT:
      Type(e.text.text);
      break;
    default:
      break;
  }
}

void DesktopInput::PointerDown(Vec2 design) {
  keyboardFocus_ = nullptr;  // the mouse took over; the keyboard's outline goes
  SceneObject* top = HitTest(Root(), design, [](const SceneObject& n) {
    const Button* b = n.GetComponent<Button>();
    return (b && b->interactable && b->Enabled()) || n.GetComponent<TextInput>() != nullptr;
  });
  TextInput* input = top ? top->GetComponent<TextInput>() : nullptr;
  if (input)
    StartTyping(*input);
  else if (typing_)
    StopTyping();
  Button* button = top && !input ? top->GetComponent<Button>() : nullptr;
  pressed_ = button ? &button->Owner() : nullptr;
  overPressed_ = button != nullptr;
}

void DesktopInput::PointerMove(Vec2 design) {
  if (!pressed_) return;
  Button* under = HitTestButton(Root(), design);
  overPressed_ = under && &under->Owner() == pressed_.Get();
}

void DesktopInput::PointerUp(Vec2 design) {
  SceneObject* held = pressed_.Get();
  pressed_ = nullptr;
  overPressed_ = false;
  if (!held) return;
  // A press counts where it began and ended on the same button; sliding off cancels it.
  Button* under = HitTestButton(Root(), design);
  if (under && &under->Owner() == held) under->Press();
}

const SceneObject* DesktopInput::Pressed() const { return overPressed_ ? pressed_.Get() : nullptr; }

const SceneObject* DesktopInput::Focus() const {
  EventSystem* es = engine_.GetScene().FindComponent<EventSystem>(true);
  SceneObject* selected = es ? es->Selected() : nullptr;
  if (!selected || selected != keyboardFocus_.Get() || !selected->ActiveInHierarchy()) return nullptr;
  return selected;
}

TextInput* DesktopInput::Typing() const { return typing_.Get(); }

void DesktopInput::StartTyping(TextInput& input) {
  if (typing_.Get() == &input) return;
  if (typing_) StopTyping();
  typing_ = &input;
  input.focused = true;
  SDL_StartTextInput();
}

void DesktopInput::StopTyping() {
  if (TextInput* t = typing_.Get()) t->focused = false;
  typing_ = nullptr;
  SDL_StopTextInput();
}

void DesktopInput::Type(const char* text) {
  if (TextInput* t = typing_.Get()) t->SetText(t->GetText() + text);
}

void DesktopInput::KeyDown(const SDL_KeyboardEvent& key) {
  SDL_Keycode k = key.keysym.sym;
  if (TextInput* t = typing_.Get()) {
    if (k == SDLK_BACKSPACE) {
      std::string s = t->GetText();
      PopCodePoint(s);
      t->SetText(s);
    } else if (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
      // As on a phone, the first Back only puts the keyboard away.
      if (!key.repeat) StopTyping();
    }
    return;
  }
  if (key.repeat && k != SDLK_TAB) return;
  if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
    escape_ = true;
  } else if (k == SDLK_TAB) {
    MoveSelection((key.keysym.mod & KMOD_SHIFT) ? -1 : 1);
  } else if (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_SPACE) {
    if (const SceneObject* focus = Focus())
      if (auto* b = focus->GetComponent<Button>()) b->Press();
  }
}

std::vector<Button*> DesktopInput::Reachable() const {
  std::vector<Button*> out;
  SceneObject& root = Root();
  ApplyGridLayouts(root);
  std::function<void(SceneObject&)> walk = [&](SceneObject& n) {
    if (!n.ActiveSelf() || n.IsPendingDestroy()) return;
    Button* b = n.GetComponent<Button>();
    // A popup's backdrop only stops touches; there is nothing to select on it.
    bool backdrop = b && n.fillParent && b->bindings.empty();
    if (b && b->interactable && b->Enabled() && !backdrop && HitTestButton(root, WorldBox(n).center) == b)
      out.push_back(b);
    for (int i = 0; i < n.ChildCount(); ++i) walk(*n.Child(i));
  };
  for (int i = 0; i < root.ChildCount(); ++i) walk(*root.Child(i));
  return out;
}

void DesktopInput::MoveSelection(int direction) {
  EventSystem* es = engine_.GetScene().FindComponent<EventSystem>(true);
  std::vector<Button*> reachable = Reachable();
  if (!es || reachable.empty()) return;
  const SceneObject* current = Focus();
  int n = static_cast<int>(reachable.size()), at = -1;
  for (int i = 0; i < n; ++i)
    if (&reachable[static_cast<size_t>(i)]->Owner() == current) at = i;
  int next = at < 0 ? (direction > 0 ? 0 : n - 1) : ((at + direction) % n + n) % n;
  SceneObject* node = &reachable[static_cast<size_t>(next)]->Owner();
  es->SetSelected(node);
  keyboardFocus_ = node;
}

InputFrame DesktopInput::TakeFrame() {
  InputFrame f;
  f.escapeDown = std::exchange(escape_, false);
  for (auto& [id, finger] : fingers_) {
    f.touches.push_back({finger.position, finger.moved});
    finger.moved = {};
  }
  if (f.touches.empty() && mouseHeld_) f.touches.push_back({mouseScreen_, mouseMoved_});
  mouseMoved_ = {};
  // An input that went out of sight stops taking keys.
  if (TextInput* t = typing_.Get(); t && !t->Owner().ActiveInHierarchy()) StopTyping();
  return f;
}

}  // namespace zk
