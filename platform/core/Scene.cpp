/*
 * Runs components through their life in a tree of nodes: Register adds one, Wake calls Awake and
 * OnEnable, StartPending calls Start once, UpdateAll calls Update, and DestroyNow ends with
 * OnDisable and OnDestroy. The counter changes_ tells StartPending and UpdateAll when to look
 * again; shape_ tells InTree when to rebuild its lists. Callbacks may add or destroy nodes, so the
 * loops that call them go over copied Refs, which read as null once their target is gone.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <atomic>

#include "platform/time/Scheduler.h"

namespace zk {

Scene::Scene(Scheduler& scheduler) : scheduler_(scheduler), root_(std::make_unique<SceneObject>("", *this)) {}

Scene::~Scene() {
  // Components unregister as they go; nothing may call back into a half-destroyed scene.
  live_ = false;
  // Done here and not left to member destruction: components_ is declared after root_ and would be
  // gone first, while Unregister still erases from it.
  root_.reset();
}

SceneObject* Scene::FindObject(std::string_view name) const {
  std::vector<const SceneObject*> stack;
  // Pushed in reverse so the first child is popped first. With children A (holding B) and C, the
  // order is A, B, C; the root itself is not tested.
  for (int i = root_->ChildCount() - 1; i >= 0; --i) stack.push_back(root_->Child(i));
  while (!stack.empty()) {
    const SceneObject* n = stack.back();
    stack.pop_back();
    if (n->Name() == name && !n->IsPendingDestroy()) return const_cast<SceneObject*>(n);
    for (int i = n->ChildCount() - 1; i >= 0; --i) stack.push_back(n->Child(i));
  }
  return nullptr;
}

Component* Scene::FindComponent(std::string_view className) const {
  for (Component* c : components_)
    if (c->ClassName() == className && !c->Owner().IsPendingDestroy()) return c;
  return nullptr;
}

SceneObject& Scene::Instantiate(const SceneObject& original, SceneObject& parent) {
  auto copy = original.CloneTree(&parent);
  SceneObject& ref = *copy;
  parent.children_.push_back(std::move(copy));
  NoteShapeChange();
  return ref;
}

size_t Scene::NewListSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

const std::vector<Component*>& Scene::InTree(size_t slot, bool (*is)(Component*)) {
  if (slot >= listed_.size()) listed_.resize(slot + 1);
  Listed& l = listed_[slot];
  if (l.at == shape_) return l.list;
  l.list.clear();
  std::vector<const SceneObject*> stack{root_.get()};
  while (!stack.empty()) {
    const SceneObject* n = stack.back();
    stack.pop_back();
    for (const auto& c : n->components_)
      if (is(c.get())) l.list.push_back(c.get());
    for (int i = n->ChildCount() - 1; i >= 0; --i) stack.push_back(n->Child(i));
  }
  l.at = shape_;
  return l.list;
}

void Scene::KeepAcrossLoads(SceneObject& rootNode) {
  // UnloadForReload looks only at the root's direct children, so a kept node has to be one. A node
  // already there is not moved, as that would make it the last sibling.
  if (rootNode.Parent() != root_.get()) rootNode.SetParent(*root_);
  if (!IsKept(rootNode)) kept_.emplace_back(&rootNode);
}

bool Scene::IsKept(const SceneObject& node) const {
  return std::any_of(kept_.begin(), kept_.end(), [&](const Ref<SceneObject>& k) { return k.Get() == &node; });
}

void Scene::Register(Component& component) {
  NoteChange();
  NoteShapeChange();
  components_.push_back(&component);
  if (live_) Wake(component);
}

void Scene::Unregister(Component& component) {
  NoteChange();
  NoteShapeChange();
  std::erase(components_, &component);
}

void Scene::Wake(Component& c) {
  if (c.awake_) return;
  // Set before the call, so a nested Wake does nothing. Awake runs even on hidden nodes; OnEnable
  // waits in RefreshActivation until the component is active.
  c.awake_ = true;
  Ref<Component> alive(&c);
  c.Awake();
  if (alive) RefreshActivation(c);
}

void Scene::WakeAll() {
  // Set first, so a component added by an Awake below wakes at once in Register; the snapshot does
  // not hold it.
  live_ = true;
  std::vector<Ref<Component>> snapshot(components_.begin(), components_.end());
  for (auto& r : snapshot)
    if (Component* c = r.Get()) Wake(*c);
}

void Scene::RefreshActivation(Component& c) {
  if (!c.awake_ || c.Owner().IsPendingDestroy()) return;
  bool on = c.IsActiveAndEnabled();
  if (on && !c.enabledCalled_) {
    // Changed before the callback, so an OnEnable that hides its own node gets a matching
    // OnDisable from the nested call.
    c.enabledCalled_ = true;
    c.OnEnable();
  } else if (!on && c.enabledCalled_) {
    c.enabledCalled_ = false;
    c.OnDisable();
  }
}

void Scene::StartPending() {
  // Nothing can have become ready to start since the last look.
  if (startScanAt_ == changes_) return;
  startScanAt_ = changes_;
  std::vector<Ref<Component>> due;
  for (Component* c : components_)
    if (c->awake_ && !c->started_ && c->IsActiveAndEnabled() && !c->Owner().IsPendingDestroy()) due.emplace_back(c);
  auto rank = [this](const Ref<Component>& r) {
    // Unlisted classes get startOrder_.size() as their rank: with A and B listed, A is 0, B is 1
    // and C is 2. The stable sort keeps creation order among equals.
    auto it = std::find(startOrder_.begin(), startOrder_.end(), r->ClassName());
    return static_cast<size_t>(it - startOrder_.begin());
  };
  std::stable_sort(due.begin(), due.end(), [&](auto& a, auto& b) { return rank(a) < rank(b); });
  for (auto& r : due)
    if (Component* c = r.Get(); c && !c->started_ && c->IsActiveAndEnabled()) {
      c->started_ = true;
      c->Start();
    }
  // Newly started components must enter the update list, which is rebuilt only when changes_
  // moves.
  if (!due.empty()) NoteChange();
}

void Scene::UpdateAll() {
  auto ready = [](const Component& c) {
    return c.started_ && c.wantsUpdate_ && c.IsActiveAndEnabled() && !c.Owner().IsPendingDestroy();
  };
  if (updateListAt_ != changes_) {
    updateList_.clear();
    for (Component* c : components_)
      if (ready(*c)) updateList_.emplace_back(c);
    updateListAt_ = changes_;
  }
  const uint64_t at = changes_;
  const auto list = updateList_;  // an Update may destroy or hide what comes later in the list
  bool stale = false;
  for (auto& r : list) {
    Component* c = r.Get();
    // While changes_ stands still the test that built the list still holds; after a change each
    // remaining component is tested again.
    if (!c || (changes_ != at && !ready(*c))) continue;
    c->Update();
    stale |= !c->wantsUpdate_;
  }
  if (stale) NoteChange();
}

void Scene::QueueDestroy(SceneObject& node) {
  NoteChange();
  pendingDestroy_.emplace_back(&node);
  // A destroyed component's calls never run, even later in the frame that destroyed it.
  std::vector<SceneObject*> stack{&node};
  while (!stack.empty()) {
    SceneObject* n = stack.back();
    stack.pop_back();
    for (auto& c : n->components_) scheduler_.Forget(*c);
    for (auto& ch : n->children_) stack.push_back(ch.get());
  }
}

void Scene::DestroyNow(SceneObject& node) {
  std::vector<Ref<Component>> comps;
  std::vector<SceneObject*> stack{&node};
  while (!stack.empty()) {
    SceneObject* n = stack.back();
    stack.pop_back();
    n->MarkPendingDestroy();
    for (auto& c : n->components_) comps.emplace_back(c.get());
    for (auto& ch : n->children_) stack.push_back(ch.get());
  }
  for (auto& r : comps)
    if (Component* c = r.Get()) {
      scheduler_.Forget(*c);
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
    }
  // A second pass, so the OnDisable calls are done before the first OnDestroy. Components that
  // never woke get neither.
  for (auto& r : comps)
    if (Component* c = r.Get(); c && c->awake_) c->OnDestroy();
  std::erase_if(kept_, [&](const Ref<SceneObject>& k) { return k.Get() == &node; });
  if (node.Parent()) node.Detach();  // the returned owner frees the subtree here
}

void Scene::FlushDestroyed() {
  // Taken out first: a Destroy called from OnDisable or OnDestroy lands in the emptied queue and
  // waits for the next flush. A queued child freed with its parent reads as null.
  auto pending = std::move(pendingDestroy_);
  pendingDestroy_.clear();
  for (auto& r : pending)
    if (SceneObject* n = r.Get()) DestroyNow(*n);
}

void Scene::QuitAll() {
  std::vector<Ref<Component>> snapshot(components_.begin(), components_.end());
  for (auto& r : snapshot)
    if (Component* c = r.Get(); c && c->awake_) c->OnApplicationQuit();
}

void Scene::UnloadForReload() {
  std::vector<Ref<SceneObject>> roots;
  for (int i = 0; i < root_->ChildCount(); ++i)
    if (!IsKept(*root_->Child(i))) roots.emplace_back(root_->Child(i));
  for (auto& r : roots)
    if (SceneObject* n = r.Get()) DestroyNow(*n);
}

}  // namespace zk
