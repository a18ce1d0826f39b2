#pragma once
#include <string>

#include "platform/core/Component.h"

namespace zk {

// Animation states played by name ("Idle", "Remove", "Select", "Unselect"); the renderer reads
// the state and how long it has been playing.
class Animator final : public CloneableComponent<Animator> {
  ZK_COMPONENT(Animator)
 public:
  void Play(const std::string& stateName);
  const std::string& State() const { return state_; }
  double StateStartTime() const { return stateStart_; }

 private:
  std::string state_ = "Idle";
  double stateStart_ = 0;
};

}  // namespace zk
