/*
 * Places a node's active children in a grid centred on the node, filling each row before the next.
 * ForEachCell does the arithmetic once for both users: Layout collects the centres, while Apply
 * writes them and the cell size into the children. The inspector code parses and bounds the values
 * that feed it.
 */
#include "platform/ui/GridLayout.h"

#include <algorithm>

#include "platform/core/SceneObject.h"

namespace zk {

// Bounds that keep the layout's arithmetic in range: no screen is wider than 16384 pixels.
constexpr int kMaxColumns = 1000;
constexpr float kMaxCellUnits = 16384;

// An empty result means success; otherwise the text says why, and the grid is unchanged.
SetResult Inspector<Ref<GridLayout>>::SetProperty(Ref<GridLayout>& g, std::string_view prop, std::string_view text) {
  if (!g) return "the reference is unset";
  if (prop == "constraintCount") {
    int n = 0;
    if (!ParseInt(text, n) || n < 1 || n > kMaxColumns)
      return "a column count is a whole number from 1 to " + std::to_string(kMaxColumns) + ", not " + std::string(text);
    g->constraintCount = n;
    return {};
  }
  if (prop != "cellSize" && prop != "spacing") return "no property " + std::string(prop);
  const size_t comma = text.find(',');
  float x = 0, y = 0;
  if (comma == std::string_view::npos || !ParseFloat(text.substr(0, comma), x) ||
      !ParseFloat(text.substr(comma + 1), y) || x < 0 || y < 0 || x > kMaxCellUnits || y > kMaxCellUnits)
    return std::string(prop) + " is X,Y, each from 0 to 16384, not " + std::string(text);
  (prop == "cellSize" ? g->cellSize : g->spacing) = {x, y};
  return {};
}

namespace {

// Counting and placing must use this same test, or the block would be off centre.
bool TakesACell(const SceneObject& c) { return c.ActiveSelf() && !c.IsPendingDestroy(); }

}  // namespace

template <class Place>
void GridLayout::ForEachCell(Place place) const {
  const SceneObject& node = Owner();
  int count = 0;
  for (int i = 0; i < node.ChildCount(); ++i) count += TakesACell(*node.Child(i));
  if (count == 0) return;
  // n cells need n - 1 gaps, so one spacing is added to the width: (430 + 10) / (100 + 10) gives 4
  // columns.
  int columns =
      fixedColumnCount ? constraintCount : static_cast<int>((node.size.x + spacing.x) / (cellSize.x + spacing.x));
  // A node narrower than one cell still gets a column, which also keeps the divisions below off
  // zero.
  columns = std::max(1, columns);
  // Rounds up: 5 children in 4 columns take (5 + 3) / 4 = 2 rows.
  int rows = (count + columns - 1) / columns;
  // A single short row is centred by the cells it has, not by the columns available.
  int usedColumns = std::min(columns, count);
  Vec2 step = cellSize + spacing;
  float width = static_cast<float>(usedColumns) * cellSize.x + static_cast<float>(usedColumns - 1) * spacing.x;
  float height = static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y;
  for (int i = 0, at = 0; i < node.ChildCount(); ++i) {
    SceneObject* c = node.Child(i);
    if (!TakesACell(*c)) continue;
    int col = at % columns;
    int row = at / columns;
    ++at;
    // Positions are cell centres measured from the node's middle: 4 columns of 100 with gaps of 10
    // span 430, so the first x is -215 + 50 = -165.
    place(*c, Vec2{-width / 2 + cellSize.x / 2 + static_cast<float>(col) * step.x,
                   -height / 2 + cellSize.y / 2 + static_cast<float>(row) * step.y});
  }
}

std::vector<GridLayout::Cell> GridLayout::Layout() const {
  std::vector<Cell> cells;
  ForEachCell([&](SceneObject& child, Vec2 center) { cells.push_back({&child, center}); });
  return cells;
}

// Several times a frame: without a list of its own.
void GridLayout::Apply() const {
  ForEachCell([this](SceneObject& child, Vec2 center) {
    child.position = center;
    child.size = cellSize;
  });
}

}  // namespace zk
