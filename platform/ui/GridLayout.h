#pragma once
#include <optional>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/core/Component.h"
#include "platform/core/Inspect.h"

namespace zk {

struct PictureAsset;

// Lays out the shown children of its node in rows of `constraintCount` cells (or as many as fit),
// centred in the node, in child order. Hidden children (a template) take no cell.
class GridLayout final : public Component {
  ZK_COMPONENT(GridLayout)
 public:
  struct Cell {
    SceneObject* child;
    Vec2 center;  // relative to the node's centre
  };
  std::vector<Cell> Layout() const;
  // Writes each cell centre into the child's position.
  void Apply() const;

  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  int constraintCount = 1;
  // Without a fixed count, as many columns as the node's width holds.
  bool fixedColumnCount = true;
  // The cell size the grid will take next, when its owner knows it: the renderer makes its
  // cells' pictures at that size in frames with time to spare, so the change costs no frame.
  std::optional<Vec2> nextCellSize;
  // The child the grid takes next, when its owner knows it: a copy of the hidden child
  // `nextLike` showing `nextPicture` in its pictures' places, made ahead in the same way.
  Ref<SceneObject> nextLike;
  const PictureAsset* nextPicture = nullptr;

 private:
  template <class Place>
  void ForEachCell(Place place) const;
};

template <>
struct Inspector<Ref<GridLayout>> {
  static void Dump(const Ref<GridLayout>& g, const std::string& key, StateDump& d) {
    if (!g) return d.Put(key, json::Null());
    d.Put(key + ".cellSize", json::Array({json::Number(g->cellSize.x), json::Number(g->cellSize.y)}));
    d.Put(key + ".spacing", json::Array({json::Number(g->spacing.x), json::Number(g->spacing.y)}));
    d.Put(key + ".constraintCount", json::Number(g->constraintCount));
  }
  // cellSize and spacing as "X,Y".
  static SetResult SetProperty(Ref<GridLayout>& g, std::string_view prop, std::string_view text);
};

}  // namespace zk
