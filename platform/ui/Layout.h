#pragma once
// Where nodes are on the design canvas. The renderer draws with these boxes and touches are
// tested against the same ones, so what the player sees is what the player can hit.
#include <functional>

#include "platform/base/Geometry.h"

namespace zk {

class Scene;
class SceneObject;
class Button;

// A node's box in design units: the origin is the canvas' top-left corner, y down.
struct Box {
  Vec2 center;
  Vec2 size;
  Vec2 scale{1, 1};  // the product of the scales down to this node; children inherit it
  Vec2 extent;       // the node's own extent before any scale (what fillParent children take)

  float Left() const { return center.x - size.x / 2; }
  float Top() const { return center.y - size.y / 2; }
  float Right() const { return center.x + size.x / 2; }
  float Bottom() const { return center.y + size.y / 2; }
  bool Contains(Vec2 p) const { return p.x >= Left() && p.x < Right() && p.y >= Top() && p.y < Bottom(); }
};

// The whole canvas of the scene: what its root stands for.
Box CanvasBox(const Scene& scene);
// The box of `child` given its parent's box: fillParent takes the parent's own extent, and
// the parent's scale shrinks both the offset and the extent.
Box ChildBox(const Box& parent, const SceneObject& child);
// The box of any node, walking up to the root.
Box WorldBox(const SceneObject& node);

// Runs every GridLayout of the tree so cards sit in their cells before anyone looks at them.
void ApplyGridLayouts(SceneObject& root);

// The topmost shown node under `point` that `accepts`, in reverse draw order (later siblings
// and children lie above earlier ones).
SceneObject* HitTest(SceneObject& root, Vec2 point, const std::function<bool(const SceneObject&)>& accepts);
// The topmost shown, interactable button under `point`, or null.
Button* HitTestButton(SceneObject& root, Vec2 point);

}  // namespace zk
