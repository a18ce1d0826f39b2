#include "platform/ui/Layout.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayout.h"

namespace zk {

Box CanvasBox(const Scene& scene) {
  Vec2 size = scene.CanvasSize();
  return {size * 0.5f, size, {1, 1}, size};
}

Box ChildBox(const Box& parent, const SceneObject& child) {
  Box b;
  b.scale = {parent.scale.x * child.scale.x, parent.scale.y * child.scale.y};
  b.center = {parent.center.x + child.position.x * parent.scale.x, parent.center.y + child.position.y * parent.scale.y};
  // The parent's extent before its own scale, so a scaled parent does not shrink twice.
  b.extent = child.fillParent ? parent.extent : child.size;
  b.size = {b.extent.x * b.scale.x, b.extent.y * b.scale.y};
  return b;
}

Box WorldBox(const SceneObject& node) {
  if (!node.Parent()) return CanvasBox(node.GetScene());
  return ChildBox(WorldBox(*node.Parent()), node);
}

void ApplyGridLayouts(SceneObject& root) {
  // Each frame asks this several times (touches, focus, the renderer): for the whole scene the
  // grids come from the scene's list, in the same tree order as the walk below.
  if (Scene& scene = root.GetScene(); &root == &scene.Root()) {
    for (Component* c : scene.InTree<GridLayout>())
      if (c->Enabled()) static_cast<GridLayout*>(c)->Apply();
    return;
  }
  for (const auto& c : root.Components())
    if (auto* grid = ComponentAs<GridLayout>(c.get()); grid && grid->Enabled()) grid->Apply();
  for (int i = 0; i < root.ChildCount(); ++i) ApplyGridLayouts(*root.Child(i));
}

namespace {

void Hit(SceneObject& node, const Box& box, Vec2 point, const std::function<bool(const SceneObject&)>& accepts,
         SceneObject*& top) {
  if (!node.ActiveSelf() || node.IsPendingDestroy()) return;
  if (box.Contains(point) && accepts(node)) top = &node;
  for (int i = 0; i < node.ChildCount(); ++i) {
    SceneObject& child = *node.Child(i);
    Hit(child, ChildBox(box, child), point, accepts, top);
  }
}

}  // namespace

SceneObject* HitTest(SceneObject& root, Vec2 point, const std::function<bool(const SceneObject&)>& accepts) {
  SceneObject* top = nullptr;
  if (root.Parent()) {
    if (root.ActiveInHierarchy()) Hit(root, WorldBox(root), point, accepts, top);
    return top;
  }
  // The scene root is no node of its own: only what hangs below it can be hit.
  for (int i = 0; i < root.ChildCount(); ++i) {
    SceneObject& child = *root.Child(i);
    Hit(child, ChildBox(CanvasBox(root.GetScene()), child), point, accepts, top);
  }
  return top;
}

Button* HitTestButton(SceneObject& root, Vec2 point) {
  SceneObject* node = HitTest(root, point, [](const SceneObject& n) {
    const Button* b = n.GetComponent<Button>();
    return b && b->interactable && b->Enabled();
  });
  return node ? node->GetComponent<Button>() : nullptr;
}

}  // namespace zk
