#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/base/Object.h"
#include "platform/core/Component.h"

namespace zk {

class Scene;

// A node of the scene tree. Owns its children and its components. Layout: `position` is the offset
// of the node's centre from its parent's centre in design units (y down), `size` its extent;
// `fillParent` stretches it over the parent (screens, popups, overlays).
class SceneObject final : public Object {
 public:
  SceneObject(std::string name, Scene& scene);
  ~SceneObject() override;
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Scene& GetScene() const { return *scene_; }

  bool ActiveSelf() const { return active_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  SceneObject* Parent() const { return parent_; }
  // Moves this node under `parent`, as its last child.
  void SetParent(SceneObject& parent);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  SceneObject* Child(int index) const { return children_.at(static_cast<size_t>(index)).get(); }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // A descendant by a path of names separated by '/', e.g. "CardFront/Image".
  SceneObject* Find(std::string_view path) const;

  SceneObject& AddChild(std::string name);
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    return static_cast<T&>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  Component& Attach(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = ComponentAs<T>(c.get())) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // Takes effect at the end of the frame; until then the node stays in place.
  void Destroy();
  // From Destroy() of this node or of one above it, until the node goes away.
  bool IsPendingDestroy() const;

  Vec2 position;
  Vec2 size;
  Vec2 scale{1, 1};
  bool fillParent = false;

 private:
  friend class Scene;
  void PropagateActivation(bool wasActive);
  void MarkPendingDestroy();
  std::unique_ptr<SceneObject> Detach();
  std::unique_ptr<SceneObject> CloneTree(SceneObject* parent) const;

  std::string name_;
  Scene* scene_;
  SceneObject* parent_ = nullptr;
  bool active_ = true;
  bool pendingDestroy_ = false;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace zk
