/*
 * Ties a component to its owner's scene, whose scheduler runs its delayed calls and routines.
 * Apart from destruction, these methods use the owner unchecked, so the component must be attached
 * first.
 */
#include "platform/core/Component.h"

#include "platform/base/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/time/Scheduler.h"

namespace zk {

Component::~Component() {
  // A component that was never attached has nothing to withdraw from the scheduler or the scene.
  if (owner_) {
    owner_->GetScene().GetScheduler().Forget(*this);
    owner_->GetScene().Unregister(*this);
  }
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Stored before the scene is told, so that IsActiveAndEnabled already gives the new answer
  // during the refresh.
  enabled_ = enabled;
  owner_->GetScene().NoteChange();
  owner_->GetScene().RefreshActivation(*this);
}

bool Component::IsActiveAndEnabled() const { return enabled_ && owner_->ActiveInHierarchy(); }

void Component::Invoke(std::string_view operation, float delaySeconds) {
  const ClassInfo* info = Registry::Get().Find(ClassName());
  const OperationInfo* op = info ? info->FindOperation(operation) : nullptr;
  // The delayed call passes no arguments, so an operation with parameters is refused now, as an
  // unknown name is.
  if (!op || !op->params.empty()) {
    Debug::LogError("Trying to Invoke method: " + std::string(ClassName()) + "." + std::string(operation) +
                    " couldn't be called.");
    return;
  }
  // The component may be destroyed during the delay; the reference then reads null and the call
  // does nothing.
  Ref<Component> self(this);
  owner_->GetScene().GetScheduler().Schedule(*this, std::string(operation), delaySeconds, [self, op] {
    if (Component* c = self.Get())
      if (auto refused = op->Call(*c, {})) Debug::LogError(*refused);
  });
}

void Component::CancelInvoke(std::string_view operation) { owner_->GetScene().GetScheduler().Cancel(*this, operation); }

void Component::StartRoutine(Routine routine) { owner_->GetScene().GetScheduler().Start(*this, std::move(routine)); }

void Component::StopAllRoutines() { owner_->GetScene().GetScheduler().StopRoutines(*this); }

}  // namespace zk
