/*
 * Tracks the current state's name and the game time it began, from which a clip can be played.
 * Playing the same state again restarts its time.
 */
#include "platform/ui/Animator.h"

#include "platform/base/Log.h"
#include "platform/core/Engine.h"

namespace zk {

void Animator::OnEnable() {
  state_ = entryState;
  stateStart_ = Engine::Current().Time().time;
}

void Animator::Play(const std::string& stateName) {
  state_ = stateName;
  stateStart_ = Engine::Current().Time().time;
  TracePlatform("anim " + Owner().Name() + " " + stateName);
}

const MotionClip* Animator::CurrentClip() const {
  if (!clips) return nullptr;
  auto it = clips->find(state_);
  return it == clips->end() ? nullptr : &it->second;
}

}  // namespace zk
