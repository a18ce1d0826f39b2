#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Motion.h"

namespace zk {

// Plays states by name. The clips the scene gave it say what each state looks like; the renderer
// plays whatever the current state names, and a state with no clip leaves the node at rest.
// Shown again after being hidden, an animator starts over from its entry state, so a node that
// left the screen comes back at rest.
class Animator final : public CloneableComponent<Animator> {
  ZK_COMPONENT(Animator)
 public:
  void Play(const std::string& stateName);
  const std::string& State() const { return state_; }
  double StateStartTime() const { return stateStart_; }
  // The clip of the current state, or null.
  const MotionClip* CurrentClip() const;

  SharedMotionClips clips;
  std::string entryState;

 private:
  void OnEnable() override;
  std::string state_;
  double stateStart_ = 0;
};

}  // namespace zk
