#include "platform/ui/Animator.h"

#include "platform/core/Engine.h"
#include "platform/base/Log.h"

namespace zk {

void Animator::OnEnable() {
  state_ = kDefaultState;
  stateStart_ = Engine::Current().Time().time;
}

void Animator::Play(const std::string& stateName) {
  state_ = stateName;
  stateStart_ = Engine::Current().Time().time;
  TracePlatform("anim " + Owner().Name() + " " + stateName);
}

}  // namespace zk
