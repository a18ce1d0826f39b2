#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace zk {

class Scheduler;

// The one scene: a tree under an invisible root, every component in creation order, and the
// nodes waiting for the end of the frame to be destroyed.
class Scene {
 public:
  explicit Scene(Scheduler& scheduler);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  SceneObject& Root() { return *root_; }
  const SceneObject& Root() const { return *root_; }
  SceneObject& CreateObject(std::string name) { return root_->AddChild(std::move(name)); }

  // First node with this name, depth first in child order, shown or hidden.
  SceneObject* FindObject(std::string_view name) const;
  // First live component of this type in creation order (optionally only active ones).
  template <class T>
  T* FindComponent(bool activeOnly = false) const {
    for (Component* c : components_)
      if (auto* t = ComponentAs<T>(c))
        if (!t->Owner().IsPendingDestroy() && (!activeOnly || t->IsActiveAndEnabled())) return t;
    return nullptr;
  }
  Component* FindComponent(std::string_view className) const;
  std::vector<Component*> Components() const { return components_; }
  // Every component of type T on the root and the nodes below it, shown or hidden, pending
  // destruction or not, in tree order: a node's own in order, then its children's subtrees in
  // child order. Each call costs the list, not a walk of the tree: the list is made anew only
  // after the tree's shape changed (see ShapeChanges). It holds until then; whoever goes over it
  // must not add or remove nodes or components meanwhile.
  template <class T>
  const std::vector<Component*>& InTree() {
    static const size_t slot = NewListSlot();
    return InTree(slot, [](Component* c) { return ComponentAs<T>(c) != nullptr; });
  }
  // Counts every change of the tree's shape: a node added, moved to another parent or place among
  // its siblings, or taken out; a component added or gone. Moves of a box, showing and hiding do
  // not count.
  uint64_t ShapeChanges() const { return shape_; }

  // Clones a template subtree with its engine elements under `parent`, as its last child.
  SceneObject& Instantiate(const SceneObject& original, SceneObject& parent);

  // A root node marked here survives LoadAgain.
  void KeepAcrossLoads(SceneObject& rootNode);
  bool IsKept(const SceneObject& node) const;

  // The canvas the scene is laid out on, in design units: the game says how big it is.
  void SetCanvasSize(Vec2 size) { canvasSize_ = size; }
  Vec2 CanvasSize() const { return canvasSize_; }

  // A driver command that names a thing of the game (`select WORD`) asks the game what the
  // word stands for; the driver only touches what it is given, or reports `error`.
  struct Resolved {
    SceneObject* object = nullptr;
    std::string error;
  };
  using Resolver = std::function<Resolved(std::string_view word)>;
  void SetResolver(std::string command, Resolver resolver) { resolvers_[std::move(command)] = std::move(resolver); }
  const Resolver* FindResolver(std::string_view command) const {
    auto it = resolvers_.find(command);
    return it == resolvers_.end() ? nullptr : &it->second;
  }

  // Class names that start first, in this order; the rest start after, in creation order.
  void SetStartOrder(std::vector<std::string> classNames) { startOrder_ = std::move(classNames); }

  // --- driven by the engine ---
  // New components wait for WakeAll until the scene has been built and configured.
  void BeginBuild() { live_ = false; }
  // Awake and OnEnable for every component not yet awake; after this, new components wake at once.
  void WakeAll();
  void StartPending();
  void UpdateAll();
  // Something changed since the last look for components to start: the next frame may start one.
  bool MayStartSomething() const { return startScanAt_ != changes_; }
  void FlushDestroyed();
  void QuitAll();
  // Destroys every node that is not kept, at once (as a scene unload does).
  void UnloadForReload();
  bool IsLive() const { return live_; }

  // --- bookkeeping used by SceneObject and Component ---
  void Register(Component& component);
  void Unregister(Component& component);
  void QueueDestroy(SceneObject& node);
  void RefreshActivation(Component& component);
  Scheduler& GetScheduler() { return scheduler_; }
  // Something changed that decides who starts or updates (activation, enabling, creation,
  // destruction): the lists of the next frame are made anew.
  void NoteChange() { ++changes_; }
  void NoteShapeChange() { ++shape_; }
  // Nodes marked for destruction and not yet gone: while there are none, no node needs to look up
  // its ancestors to know it is not doomed.
  void NoteDoomed(int delta) { doomed_ += delta; }
  bool AnyDoomed() const { return doomed_ != 0; }

 private:
  void Wake(Component& component);
  void DestroyNow(SceneObject& node);
  // Each type InTree is asked for gets a slot of its own, the same in every scene.
  static size_t NewListSlot();
  const std::vector<Component*>& InTree(size_t slot, bool (*is)(Component*));

  Scheduler& scheduler_;
  std::unique_ptr<SceneObject> root_;
  std::vector<Component*> components_;
  std::vector<Ref<SceneObject>> pendingDestroy_;
  std::vector<Ref<SceneObject>> kept_;
  std::vector<std::string> startOrder_;
  Vec2 canvasSize_;
  std::map<std::string, Resolver, std::less<>> resolvers_;
  bool live_ = false;
  uint64_t changes_ = 0;
  uint64_t startScanAt_ = ~0ull;
  uint64_t updateListAt_ = ~0ull;
  std::vector<Ref<Component>> updateList_;
  uint64_t shape_ = 0;
  int64_t doomed_ = 0;
  struct Listed {
    uint64_t at = ~0ull;
    std::vector<Component*> list;
  };
  std::deque<Listed> listed_;  // grows at its end only: lists already handed out stay put
};

}  // namespace zk
