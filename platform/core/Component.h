#pragma once
#include <memory>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "platform/base/Object.h"

namespace zk {

class SceneObject;
class Routine;

// A behaviour attached to a scene object. The engine calls the lifecycle hooks in the frame's
// phase order (see Engine.h); everything else happens in operations registered by name.
class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
  ~Component() override;

  SceneObject& Owner() const { return *owner_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  // The registered class name; the registry and the driver address components by it.
  virtual std::string_view ClassName() const = 0;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // Called every frame. The default does nothing and says so, and the engine stops calling it.
  virtual void Update() { wantsUpdate_ = false; }
  virtual void OnDisable() {}
  virtual void OnApplicationQuit() {}
  virtual void OnDestroy() {}

  // Only engine elements of templates (cards) are cloned; game components are not.
  virtual std::unique_ptr<Component> Clone() const { return nullptr; }

  // Scheduled calls and timed sequences belong to this component: destroying it cancels them.
  void Invoke(std::string_view operation, float delaySeconds);
  void CancelInvoke(std::string_view operation = {});
  void StartRoutine(Routine routine);
  void StopAllRoutines();

  bool Started() const { return started_; }

 private:
  friend class SceneObject;
  friend class Scene;
  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awake_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
  bool wantsUpdate_ = true;
};

// `dynamic_cast<T*>(c)`. A final class can only be the very type, which one type comparison tells:
// a search of the class tree for every component of every node, each frame, was the cost at rest.
template <class T>
T* ComponentAs(Component* c) {
  if constexpr (std::is_final_v<T>)
    return c && typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
  else
    return dynamic_cast<T*>(c);
}

// Names a component class for the registry: `ZK_COMPONENT(Scoreboard)` inside the class body.
#define ZK_COMPONENT(Name)                              \
 public:                                                \
  static constexpr std::string_view kClassName = #Name; \
  std::string_view ClassName() const override { return kClassName; }

// Engine elements that templates carry are copied field by field when a template is cloned.
template <class Derived>
class CloneableComponent : public Component {
 public:
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace zk
