#include "platform/render/PresentGate.h"

#include <cstring>
#include <functional>
#include <string_view>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"

namespace zk::render {
namespace {

// FNV-1a over the bytes of plain values, and over texts.
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void Add(const T& v) {
    Bytes(&v, sizeof v);
  }
  void Add(std::string_view s) {
    Add(s.size());
    Bytes(s.data(), s.size());
  }
  void Add(Color c) { Add(static_cast<uint32_t>(c.r) << 24 | c.g << 16 | c.b << 8 | c.a); }
  void Add(Vec2 v) {
    Add(v.x);
    Add(v.y);
  }
};

void Walk(const SceneObject& node, Hasher& h) {
  h.Add(&node);
  h.Add(node.ActiveSelf() && !node.IsPendingDestroy());
  if (!node.ActiveSelf() || node.IsPendingDestroy()) return;
  h.Add(node.position);
  h.Add(node.size);
  h.Add(node.scale);
  h.Add(node.fillParent);
  if (const auto* img = node.GetComponent<Image>()) {
    h.Add(img->Enabled());
    h.Add(img->sprite);
    h.Add(img->color);
    h.Add(img->gradientBottom.value_or(Color{0, 0, 0, 0}));
    h.Add(img->outline.value_or(Color{0, 0, 0, 0}));
    h.Add(img->cornerRadius);
    h.Add(img->shadow);
    h.Add(static_cast<int>(img->icon));
  }
  if (const auto* text = node.GetComponent<Text>()) {
    h.Add(text->Enabled());
    h.Add(std::string_view(text->text));
    h.Add(text->color);
    h.Add(text->fontSize);
    h.Add(static_cast<int>(text->align));
    h.Add(text->bold);
  }
  if (const auto* input = node.GetComponent<TextInput>()) h.Add(input->focused);
  if (const auto* anim = node.GetComponent<Animator>()) {
    h.Add(std::string_view(anim->State()));
    h.Add(anim->StateStartTime());
  }
  h.Add(node.ChildCount());
  for (int i = 0; i < node.ChildCount(); ++i) Walk(*node.Child(i), h);
}

bool AnyMoving(const SceneObject& node, double time) {
  if (!node.ActiveSelf() || node.IsPendingDestroy()) return false;
  if (const auto* anim = node.GetComponent<Animator>())
    if (const MotionClip* clip = anim->CurrentClip(); clip && time - anim->StateStartTime() < clip->Length())
      return true;
  for (int i = 0; i < node.ChildCount(); ++i)
    if (AnyMoving(*node.Child(i), time)) return true;
  return false;
}

}  // namespace

uint64_t PresentGate::Look(Scene& scene, const DrawState& state) {
  ApplyGridLayouts(scene.Root());
  Hasher h;
  h.Add(scene.CanvasSize());
  h.Add(state.pressed);
  h.Add(state.focus);
  h.Add(state.caretOn);
  Walk(scene.Root(), h);
  return h.h;
}

bool PresentGate::Moving(Scene& scene, double time) { return AnyMoving(scene.Root(), time); }

bool PresentGate::Due(Scene& scene, const DrawState& state) {
  uint64_t look = Look(scene, state);
  bool moving = Moving(scene, state.time);
  // The frame after a motion ends shows its rest.
  bool due = forced_ || look != last_ || moving || wasMoving_;
  forced_ = false;
  wasMoving_ = moving;
  last_ = look;
  return due;
}

}  // namespace zk::render
