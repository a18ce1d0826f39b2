#pragma once
// The shared instance of a component class that outlives scene loads: the first one claims the
// slot and is kept across loads; a later one removes its own scene object.
#include "platform/base/Log.h"
#include "platform/base/Object.h"
#include "platform/core/Engine.h"

namespace zk {

template <class T>
void ClaimSharedInstance(Ref<T>& slot, T& self) {
  if (!slot) {
    slot = &self;
    self.Owner().GetScene().KeepAcrossLoads(self.Owner());
  } else if (slot.Get() != &self) {
    self.Owner().Destroy();
  }
}

// The slot, or the component looked up among the loaded scene objects; "no Singleton obj" when none.
template <class T>
T* SharedInstance(Ref<T>& slot, bool activeOnly) {
  if (!slot) {
    slot = Engine::Current().GetScene().template FindComponent<T>(activeOnly);
    if (!slot) Debug::Log("no Singleton obj");
  }
  return slot.Get();
}

}  // namespace zk
