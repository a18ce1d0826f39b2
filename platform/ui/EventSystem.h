#pragma once
#include "platform/base/Object.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace zk {

// Holds the UI's selected element (the keyboard focus the renderer outlines).
class EventSystem final : public Component {
  ZK_COMPONENT(EventSystem)
 public:
  static EventSystem* Current();
  void SetSelected(SceneObject* node) { selected_ = Ref<SceneObject>(node); }
  SceneObject* Selected() const { return selected_.Get(); }

 private:
  Ref<SceneObject> selected_;
};

}  // namespace zk
