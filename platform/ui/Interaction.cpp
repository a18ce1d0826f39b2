#include "platform/ui/Interaction.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/camera/Camera.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Utf8.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Layout.h"
#include "platform/ui/TextInput.h"

namespace zk {
namespace {

constexpr size_t kHistory = 8;

bool TakesTouches(const SceneObject& n) {
  const Button* b = n.GetComponent<Button>();
  return (b && b->interactable && b->Enabled()) || n.GetComponent<TextInput>() != nullptr;
}

// Rows from the top, each from the left, as the screen is read: a control is in the row of the
// first one above it whose middle lies within half its own height.
void SortInReadingOrder(std::vector<SceneObject*>& nodes) {
  std::vector<std::pair<Box, SceneObject*>> boxes;
  for (SceneObject* n : nodes) boxes.push_back({WorldBox(*n), n});
  std::stable_sort(boxes.begin(), boxes.end(),
                   [](const auto& a, const auto& b) { return a.first.center.y < b.first.center.y; });
  for (size_t row = 0; row < boxes.size();) {
    size_t end = row + 1;
    while (end < boxes.size() && boxes[end].first.center.y - boxes[row].first.center.y <
                                     std::min(boxes[row].first.size.y, boxes[end].first.size.y) / 2)
      ++end;
    std::stable_sort(boxes.begin() + static_cast<long>(row), boxes.begin() + static_cast<long>(end),
                     [](const auto& a, const auto& b) { return a.first.center.x < b.first.center.x; });
    row = end;
  }
  for (size_t i = 0; i < boxes.size(); ++i) nodes[i] = boxes[i].second;
}

}  // namespace

Interaction::~Interaction() {
  if (typing_) StopTyping();
}

bool Interaction::Dispatch(const InputEvent& e) {
  if (onEvent) onEvent(e);
  switch (e.kind) {
    case InputEvent::Kind::PointerDown: PointerDown(e.point); break;
    case InputEvent::Kind::PointerMove: PointerMove(e.point); break;
    case InputEvent::Kind::PointerUp: PointerUp(e.point); break;
    case InputEvent::Kind::PointerCancel: CancelPress(); break;
    case InputEvent::Kind::Key: return Key(e.key);
    case InputEvent::Kind::Text: Type(e.text); break;
    case InputEvent::Kind::Edit:
      if (TextInput* t = typing_.Get()) {
        std::string before = t->GetText();
        if ((e.edit == TextEdit::Copy || e.edit == TextEdit::Cut) && onCopy && !t->Selected().empty())
          onCopy(t->Selected());
        t->Apply(e.edit, e.text);
        if (t->GetText() != before && onTyped) onTyped(*t);
      }
      break;
  }
  return false;
}

// The pointer lands on what the camera shows there.
void Interaction::PointerDown(Vec2 view) {
  Vec2 design = CanvasPointUnderCamera(scene_, view);
  focus_ = nullptr;  // the pointer took over; the keyboard's outline goes
  history_.clear();
  SceneObject* top = HitTest(scene_.Root(), design, TakesTouches);
  TextInput* input = top ? top->GetComponent<TextInput>() : nullptr;
  if (input)
    StartTyping(*input);
  else if (typing_)
    StopTyping();
  Button* button = top && !input ? top->GetComponent<Button>() : nullptr;
  pressed_ = button ? &button->Owner() : nullptr;
  overPressed_ = button != nullptr;
}

void Interaction::PointerMove(Vec2 view) {
  if (!pressed_) return;
  Vec2 design = CanvasPointUnderCamera(scene_, view);
  Button* under = HitTestButton(scene_.Root(), design);
  overPressed_ = under && &under->Owner() == pressed_.Get();
}

void Interaction::PointerUp(Vec2 view) {
  Vec2 design = CanvasPointUnderCamera(scene_, view);
  SceneObject* held = pressed_.Get();
  pressed_ = nullptr;
  overPressed_ = false;
  if (!held) return;
  // A press counts where it began and ended on the same button; sliding off cancels it.
  Button* under = HitTestButton(scene_.Root(), design);
  if (under && &under->Owner() == held) under->Press();
}

const SceneObject* Interaction::Pressed() const { return overPressed_ ? pressed_.Get() : nullptr; }

const SceneObject* Interaction::Focus() const {
  const SceneObject* f = focus_.Get();
  return f && f->ActiveInHierarchy() && !f->IsPendingDestroy() ? f : nullptr;
}

void Interaction::StartTyping(TextInput& input) {
  if (typing_.Get() == &input) return;
  if (typing_) StopTyping();
  typing_ = &input;
  input.focused = true;
  if (onTyping) onTyping(true);
}

void Interaction::StopTyping() {
  if (TextInput* t = typing_.Get()) t->focused = false;
  typing_ = nullptr;
  if (onTyping) onTyping(false);
}

void Interaction::Type(std::string_view text) {
  TextInput* t = typing_.Get();
  if (!t) return;
  t->Insert(text);
  if (onTyped) onTyped(*t);
}

bool Interaction::Key(NavKey key) {
  if (TextInput* t = typing_.Get()) {
    switch (key) {
      case NavKey::Backspace: {
        std::string s = t->GetText();
        utf8::PopBack(s);
        bool changed = s != t->GetText();
        t->SetText(s);
        if (changed && onTyped) onTyped(*t);
        return false;
      }
      case NavKey::Escape:  // as on a phone, the first Back only puts the keyboard away
        StopTyping();
        return false;
      case NavKey::Enter: {
        // Enter sends the form: the button that follows the input.
        SceneObject& from = t->Owner();
        StopTyping();
        std::vector<SceneObject*> order = Reachable();
        for (size_t i = 0; i < order.size(); ++i)
          if (order[i] == &from)
            for (size_t j = i + 1; j < order.size(); ++j)
              if (order[j]->GetComponent<Button>()) {
                FocusOn(order[j]);
                Activate(*order[j]);
                return false;
              }
        return false;
      }
      case NavKey::Left:
      case NavKey::Right:  // the caret stays at the end: these keys belong to the text
        return false;
      default: break;  // Tab and Up/Down leave the input
    }
  }
  switch (key) {
    case NavKey::Escape: return true;
    case NavKey::Tab: MoveInOrder(1); break;
    case NavKey::BackTab: MoveInOrder(-1); break;
    case NavKey::Up: MoveAlong({0, -1}); break;
    case NavKey::Down: MoveAlong({0, 1}); break;
    case NavKey::Left: MoveAlong({-1, 0}); break;
    case NavKey::Right: MoveAlong({1, 0}); break;
    case NavKey::Enter:
      if (SceneObject* f = focus_.Get(); f && InSight(f)) Activate(*f);
      break;
    case NavKey::Backspace: break;
  }
  return false;
}

void Interaction::Activate(SceneObject& node) {
  if (auto* input = node.GetComponent<TextInput>())
    StartTyping(*input);
  else if (auto* b = node.GetComponent<Button>())
    b->Press();
}

std::vector<SceneObject*> Interaction::Reachable() const {
  std::vector<SceneObject*> out;
  SceneObject& root = scene_.Root();
  std::function<void(SceneObject&, const Box&)> walk = [&](SceneObject& n, const Box& box) {
    if (!n.ActiveSelf() || n.IsPendingDestroy()) return;
    const Button* b = n.GetComponent<Button>();
    // A popup's backdrop only stops touches; there is nothing to select on it.
    bool backdrop = b && n.fillParent && b->bindings.empty();
    if (TakesTouches(n) && !backdrop && HitTest(root, box.center, TakesTouches) == &n) out.push_back(&n);
    for (int i = 0; i < n.ChildCount(); ++i) walk(*n.Child(i), ChildBox(box, *n.Child(i)));
  };
  for (int i = 0; i < root.ChildCount(); ++i) walk(*root.Child(i), ChildBox(CanvasBox(scene_), *root.Child(i)));
  SortInReadingOrder(out);
  return out;
}

bool Interaction::InSight(const SceneObject* node) const {
  if (!node || !node->ActiveInHierarchy() || node->IsPendingDestroy()) return false;
  return HitTest(scene_.Root(), WorldBox(*node).center, TakesTouches) == node;
}

void Interaction::FocusOn(SceneObject* node) {
  if (node != focus_.Get() && focus_) {
    history_.push_front(focus_);
    if (history_.size() > kHistory) history_.pop_back();
  }
  focus_ = node;
  if (EventSystem* es = scene_.FindComponent<EventSystem>(true)) es->SetSelected(node);
  // The keyboard on the name input types into it; leaving it stops that.
  if (TextInput* t = typing_.Get(); t && &t->Owner() != node) StopTyping();
  if (auto* input = node ? node->GetComponent<TextInput>() : nullptr) StartTyping(*input);
}

void Interaction::MoveInOrder(int direction) {
  std::vector<SceneObject*> order = Reachable();
  if (order.empty()) return;
  int n = static_cast<int>(order.size()), at = -1;
  for (int i = 0; i < n; ++i)
    if (order[static_cast<size_t>(i)] == Focus()) at = i;
  int next = at < 0 ? (direction > 0 ? 0 : n - 1) : ((at + direction) % n + n) % n;
  FocusOn(order[static_cast<size_t>(next)]);
}

void Interaction::MoveAlong(Vec2 direction) {
  std::vector<SceneObject*> order = Reachable();
  if (order.empty()) return;
  const SceneObject* current = Focus();
  bool inSight = false;
  for (SceneObject* n : order) inSight = inSight || n == current;
  if (!inSight) {
    FocusOn(order.front());
    return;
  }
  // The nearest control whose centre lies ahead; sideways distance counts double, so the
  // neighbour in the same row or column wins over a closer one off to the side.
  Vec2 from = WorldBox(*current).center;
  SceneObject* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (SceneObject* n : order) {
    if (n == current) continue;
    Vec2 d = WorldBox(*n).center - from;
    float ahead = d.x * direction.x + d.y * direction.y;
    float aside = std::fabs(d.x * direction.y - d.y * direction.x);
    if (ahead < 1 || aside > ahead) continue;  // within 45 degrees of the key's direction
    float score = ahead + 2 * aside;
    if (score < bestScore) bestScore = score, best = n;
  }
  if (best) FocusOn(best);
}

void Interaction::BeginFrame() {
  if (TextInput* t = typing_.Get(); t && !t->Owner().ActiveInHierarchy()) StopTyping();
  if (!focus_ || InSight(focus_.Get())) return;
  // The focused control went away (its screen closed): back to where the keyboard was before on
  // what is now shown, or else the first control in sight.
  std::vector<SceneObject*> order = Reachable();
  if (order.empty()) return;
  SceneObject* target = order.front();
  for (const Ref<SceneObject>& earlier : history_) {
    bool found = false;
    for (SceneObject* n : order) found = found || n == earlier.Get();
    if (found) {
      target = earlier.Get();
      break;
    }
  }
  FocusOn(target);
}

}  // namespace zk
