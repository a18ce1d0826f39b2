#pragma once
#include <string>

#include "platform/core/Component.h"

namespace zk {

// Animation states played by name ("Idle", "Remove", "Select", "Unselect"); the renderer reads
// the state and how long it has been playing. Shown again after being hidden, an animator starts
// over from its default state, so a card that left the screen comes back at rest.
class Animator final : public CloneableComponent<Animator> {
  ZK_COMPONENT(Animator)
 public:
  void Play(const std::string& stateName);
  const std::string& State() const { return state_; }
  double StateStartTime() const { return stateStart_; }

 private:
  void OnEnable() override;
  static constexpr const char* kDefaultState = "Idle";
  std::string state_ = kDefaultState;
  double stateStart_ = 0;
};

}  // namespace zk
