/*
 * Each Due call records the scene's draw list, compares it with the one kept, and walks the node
 * tree for running clips, whose result carries into the next call.
 */
#include "platform/render/PresentGate.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Animator.h"

namespace zk::render {
namespace {

bool AnyMoving(const SceneObject& node, double time) {
  // Clips beneath a hidden or dying node ask for no frames, as DrawNode skips the same subtree.
  if (!node.ActiveSelf() || node.IsPendingDestroy()) return false;
  // A 0.5 s clip begun at 2.0 counts until just before 2.5.
  if (const auto* anim = node.GetComponent<Animator>())
    if (const MotionClip* clip = anim->CurrentClip(); clip && time - anim->StateStartTime() < clip->Length())
      return true;
  for (int i = 0; i < node.ChildCount(); ++i)
    if (AnyMoving(*node.Child(i), time)) return true;
  return false;
}

}  // namespace

bool PresentGate::Moving(Scene& scene, double time) { return AnyMoving(scene.Root(), time); }

bool PresentGate::Due(SceneRenderer& renderer, Scene& scene, const DrawState& state) {
  renderer.Record(scene, state);
  const bool changed = renderer.Recorded() != last_;
  if (changed) last_ = renderer.Recorded();
  // Needed even when the list changed: wasMoving_ must be right for the next call.
  const bool moving = Moving(scene, state.time);
  // The frame after a motion ends shows its rest (a motion may hold still a while, drawing alike).
  const bool due = forced_ || changed || moving || wasMoving_;
  // Cleared after `due` has read it, so one Invalidate() forces one frame.
  forced_ = false;
  wasMoving_ = moving;
  return due;
}

}  // namespace zk::render
