/*
 * Keeps a tree in which each node owns its children and components, and reports changes to the
 * scene so that cached lists and lifecycle calls follow. SetActive and SetParent note whether the
 * node was active through all its ancestors, make the change, then let PropagateActivation refresh
 * components only if that answer differs. Destroy marks and queues a node, and the scene frees it
 * later.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>

#include "platform/core/Scene.h"

namespace zk {

SceneObject::SceneObject(std::string name, Scene& scene) : name_(std::move(name)), scene_(&scene) {}

SceneObject::~SceneObject() {
  // Children first, then our own components, so no component outlives the node it reads.
  children_.clear();
  components_.clear();
  if (pendingDestroy_) scene_->NoteDoomed(-1);
}

void SceneObject::MarkPendingDestroy() {
  // DestroyNow marks queued nodes again. Counting one twice would leave AnyDoomed true for good,
  // since the destructor subtracts only once.
  if (pendingDestroy_) return;
  pendingDestroy_ = true;
  scene_->NoteDoomed(1);
}

bool SceneObject::ActiveInHierarchy() const {
  for (const SceneObject* n = this; n; n = n->parent_)
    if (!n->active_) return false;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (active_ == active) return;
  bool wasActive = ActiveInHierarchy();
  active_ = active;
  scene_->NoteChange();
  PropagateActivation(wasActive);
}

void SceneObject::PropagateActivation(bool wasActive) {
  if (wasActive == ActiveInHierarchy()) return;
  // Snapshot: an OnEnable may add children or components.
  std::vector<Ref<Component>> comps;
  std::vector<Ref<SceneObject>> stack{Ref<SceneObject>(this)};
  while (!stack.empty()) {
    SceneObject* n = stack.back().Get();
    stack.pop_back();
    if (!n) continue;
    for (auto& c : n->components_) comps.emplace_back(c.get());
    // A child hidden by its own flag was inactive before and stays so; its subtree needs no
    // refresh.
    for (auto& ch : n->children_)
      if (ch->active_) stack.emplace_back(ch.get());
  }
  for (auto& c : comps)
    if (Component* comp = c.Get()) scene_->RefreshActivation(*comp);
}

void SceneObject::SetParent(SceneObject& parent) {
  if (parent_ == &parent) {
    SetAsLastSibling();
    return;
  }
  bool wasActive = ActiveInHierarchy();
  scene_->NoteChange();
  auto self = Detach();
  parent_ = &parent;
  parent.children_.push_back(std::move(self));
  scene_->NoteShapeChange();
  PropagateActivation(wasActive);
}

// Hands ownership to the caller: dropping the result frees the node and its subtree, as DestroyNow
// does. A node without a parent gives null.
std::unique_ptr<SceneObject> SceneObject::Detach() {
  if (!parent_) return nullptr;
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& p) { return p.get() == this; });
  std::unique_ptr<SceneObject> self = std::move(*it);
  siblings.erase(it);
  parent_ = nullptr;
  scene_->NoteShapeChange();
  return self;
}

int SceneObject::SiblingIndex() const {
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return static_cast<int>(i);
  return -1;
}

void SceneObject::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  int from = SiblingIndex();
  // `index` is the place after the move: in A B C D, moving A to 2 erases it, leaving B C D, and
  // inserts it to give B C A D. With four siblings, 9 becomes 3.
  int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
  if (from == to) return;
  auto self = std::move(siblings[static_cast<size_t>(from)]);
  siblings.erase(siblings.begin() + from);
  siblings.insert(siblings.begin() + to, std::move(self));
  scene_->NoteShapeChange();
}

void SceneObject::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
}

// "CardFront/Image" takes the child CardFront, then looks for Image below it. An empty path gives
// this node. Only the first child with a matching name is followed, even if a later namesake holds
// the rest.
SceneObject* SceneObject::Find(std::string_view path) const {
  const SceneObject* node = this;
  while (!path.empty() && node) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (auto& ch : node->children_)
      if (ch->name_ == part) {
        next = ch.get();
        break;
      }
    node = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(node);
}

SceneObject& SceneObject::AddChild(std::string name) {
  children_.push_back(std::make_unique<SceneObject>(std::move(name), *scene_));
  SceneObject& child = *children_.back();
  child.parent_ = this;
  scene_->NoteShapeChange();
  return child;
}

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
  component->owner_ = this;
  components_.push_back(std::move(component));
  Component& c = *components_.back();
  // Last, because Register may call Awake at once, and by then the owner must be set and the
  // component stored.
  scene_->Register(c);
  return c;
}

bool SceneObject::IsPendingDestroy() const {
  if (!scene_->AnyDoomed()) return false;
  // The children of a doomed node are doomed too: they must not update or take touches meanwhile.
  for (const SceneObject* n = this; n; n = n->parent_)
    if (n->pendingDestroy_) return true;
  return false;
}

void SceneObject::Destroy() {
  if (pendingDestroy_) return;
  MarkPendingDestroy();
  scene_->QueueDestroy(*this);
}

std::unique_ptr<SceneObject> SceneObject::CloneTree(SceneObject* parent) const {
  auto copy = std::make_unique<SceneObject>(name_, *scene_);
  // Parent and active flag are set before Attach, since a live scene wakes each cloned component
  // there and reads both. Listing the copy among the parent's children is left to the caller.
  copy->parent_ = parent;
  copy->active_ = active_;
  copy->position = position;
  copy->size = size;
  copy->scale = scale;
  copy->fillParent = fillParent;
  for (auto& c : components_)
    if (auto clone = c->Clone()) copy->Attach(std::move(clone));
  for (auto& ch : children_)
    if (!ch->pendingDestroy_) copy->children_.push_back(ch->CloneTree(copy.get()));
  return copy;
}

}  // namespace zk
