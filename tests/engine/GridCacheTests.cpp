// The scene's list of grids stands in for a walk of the whole tree, several times a frame. After
// any change a script or the game can make, laying out from the list must give exactly what the
// walk gives, and the list must hold what the walk finds, in the walk's order.
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/GridLayout.h"
#include "platform/ui/Layout.h"
#include "tests/engine/EngineHarness.h"

using zk::GridLayout;
using zk::SceneObject;
using zk::Vec2;

namespace {

// The uncached computation: every enabled grid, met in tree order.
void WalkAndApply(SceneObject& n) {
  for (const auto& c : n.Components())
    if (auto* g = dynamic_cast<GridLayout*>(c.get()); g && g->Enabled()) g->Apply();
  for (int i = 0; i < n.ChildCount(); ++i) WalkAndApply(*n.Child(i));
}

void WalkAndList(SceneObject& n, std::vector<zk::Component*>& out) {
  for (const auto& c : n.Components())
    if (dynamic_cast<GridLayout*>(c.get())) out.push_back(c.get());
  for (int i = 0; i < n.ChildCount(); ++i) WalkAndList(*n.Child(i), out);
}

struct Placed {
  const SceneObject* node;
  Vec2 position, size;
  bool operator==(const Placed&) const = default;
};

void Snapshot(const SceneObject& n, std::vector<Placed>& out) {
  out.push_back({&n, n.position, n.size});
  for (int i = 0; i < n.ChildCount(); ++i) Snapshot(*n.Child(i), out);
}
std::vector<Placed> Snapshot(const SceneObject& root) {
  std::vector<Placed> out;
  Snapshot(root, out);
  return out;
}
void Restore(const std::vector<Placed>& s) {
  for (const Placed& p : s) {
    auto* n = const_cast<SceneObject*>(p.node);
    n->position = p.position;
    n->size = p.size;
  }
}

// Two grids side by side, then a template and a panel that can take a grid of its own:
//   Board (3 fixed columns): card0..card4
//   Shelf (as many columns as its width holds): item0..item3
//   Template (hidden), Panel: tile0..tile2
struct Grids {
  SceneObject* board = nullptr;
  SceneObject* shelf = nullptr;
  SceneObject* templ = nullptr;
  SceneObject* panel = nullptr;
  GridLayout* boardGrid = nullptr;
  GridLayout* shelfGrid = nullptr;

  void Build(zk::Scene& s) {
    board = &s.CreateObject("Board");
    board->size = {600, 600};
    boardGrid = &board->AddComponent<GridLayout>();
    boardGrid->cellSize = {100, 120};
    boardGrid->spacing = {10, 20};
    boardGrid->constraintCount = 3;
    for (int i = 0; i < 5; ++i) board->AddChild("card" + std::to_string(i));
    shelf = &s.CreateObject("Shelf");
    shelf->size = {450, 300};
    shelfGrid = &shelf->AddComponent<GridLayout>();
    shelfGrid->cellSize = {100, 50};
    shelfGrid->fixedColumnCount = false;
    for (int i = 0; i < 4; ++i) shelf->AddChild("item" + std::to_string(i));
    templ = &s.CreateObject("Template");
    templ->AddChild("face").size = {7, 7};
    templ->SetActive(false);
    panel = &s.CreateObject("Panel");
    panel->size = {300, 300};
    for (int i = 0; i < 3; ++i) panel->AddChild("tile" + std::to_string(i));
  }
  SceneObject& Card(int i) const { return *board->Child(i); }
};

class GridCache;
struct Case {
  const char* what;
  std::function<void(Grids&, zk::Scene&, GridCache&)> change;
};

class GridCache : public et::EngineTest, public ::testing::WithParamInterface<Case> {
 public:
  using et::EngineTest::Frame;
  using et::EngineTest::GetEngine;
  using et::EngineTest::GetScene;
};

TEST_P(GridCache, AfterTheChangeTheListLaysOutAsTheWalkDoes) {
  Grids g;
  Load([&](zk::Scene& s) { g.Build(s); });
  zk::Scene& scene = GetScene();
  zk::ApplyGridLayouts(scene.Root());  // the list is made here, before the change
  const std::vector<Placed> laidOut = Snapshot(scene.Root());
  GetParam().change(g, scene, *this);

  const std::vector<Placed> before = Snapshot(scene.Root());
  zk::ApplyGridLayouts(scene.Root());
  const std::vector<Placed> cached = Snapshot(scene.Root());
  Restore(before);
  WalkAndApply(scene.Root());
  const std::vector<Placed> walked = Snapshot(scene.Root());
  ASSERT_EQ(cached.size(), walked.size());
  for (size_t i = 0; i < walked.size(); ++i) {
    EXPECT_EQ(cached[i].position, walked[i].position) << cached[i].node->Name();
    EXPECT_EQ(cached[i].size, walked[i].size) << cached[i].node->Name();
  }
  // Each case is one a stale list would get wrong: the walk's result is neither what leaving
  // the boxes alone gives nor what the layout before the change gave, or not both.
  EXPECT_FALSE(walked == before && walked == laidOut) << "the change shows in no box";

  std::vector<zk::Component*> found;
  WalkAndList(scene.Root(), found);
  EXPECT_EQ(scene.InTree<GridLayout>(), found);
}

const Case kCases[] = {
    {"a card moved by a script",
     [](Grids& g, zk::Scene&, GridCache&) {
       g.Card(1).position = {999, -999};
     }},
    {"a card resized by a script",
     [](Grids& g, zk::Scene&, GridCache&) {
       g.Card(2).size = {1, 1};
     }},
    {"a card hidden", [](Grids& g, zk::Scene&, GridCache&) { g.Card(0).SetActive(false); }},
    {"a hidden card shown",
     [](Grids& g, zk::Scene&, GridCache& t) {
       g.Card(4).SetActive(false);
       zk::ApplyGridLayouts(t.GetScene().Root());
       g.Card(4).position = {-5, -5};
       g.Card(4).SetActive(true);
     }},
    {"a card destroyed, before the end of the frame", [](Grids& g, zk::Scene&, GridCache&) { g.Card(1).Destroy(); }},
    {"a card destroyed, after the end of the frame",
     [](Grids& g, zk::Scene&, GridCache& t) {
       g.Card(0).Destroy();
       t.Frame();
     }},
    {"a card cloned from a template",
     [](Grids& g, zk::Scene& s, GridCache&) { s.Instantiate(*g.templ, *g.board).SetActive(true); }},
    {"a card added as a child", [](Grids& g, zk::Scene&, GridCache&) { g.board->AddChild("card5"); }},
    {"a card moved to the other grid", [](Grids& g, zk::Scene&, GridCache&) { g.Card(3).SetParent(*g.shelf); }},
    {"cards put in another order", [](Grids& g, zk::Scene&, GridCache&) { g.Card(4).SetAsFirstSibling(); }},
    {"grids put in another order",
     [](Grids& g, zk::Scene&, GridCache&) {
       g.shelf->SetAsFirstSibling();
       g.Card(0).position = {2, 2};
     }},
    {"the grid's node resized (its width sets the columns)",
     [](Grids& g, zk::Scene&, GridCache&) {
       g.shelf->size = {220, 300};
     }},
    {"the grid's cells resized",
     [](Grids& g, zk::Scene&, GridCache&) {
       g.boardGrid->cellSize = {80, 80};
     }},
    {"the grid's column count changed", [](Grids& g, zk::Scene&, GridCache&) { g.boardGrid->constraintCount = 2; }},
    {"the window resized",
     [](Grids& g, zk::Scene& s, GridCache& t) {
       t.GetEngine().SetScreenSize({700, 500});
       s.SetCanvasSize({700, 500});
       g.Card(0).position = {1, 1};  // and a script moved a card meanwhile
     }},
    {"a grid disabled, and its card moved by a script",
     [](Grids& g, zk::Scene&, GridCache&) {
       g.boardGrid->SetEnabled(false);
       g.Card(1).position = {3, 3};
     }},
    {"a grid disabled, then enabled again",
     [](Grids& g, zk::Scene& s, GridCache&) {
       g.boardGrid->SetEnabled(false);
       zk::ApplyGridLayouts(s.Root());
       g.Card(1).position = {3, 3};
       g.boardGrid->SetEnabled(true);
     }},
    {"a grid added to a node with children",
     [](Grids& g, zk::Scene&, GridCache&) {
       g.panel->AddComponent<GridLayout>().cellSize = {40, 40};
     }},
    {"a grid's node destroyed",
     [](Grids& g, zk::Scene&, GridCache& t) {
       g.shelf->Destroy();
       t.Frame();
       g.Card(0).position = {8, 8};
     }},
    // The shelf becomes a cell of the board: the board sets its width, which sets its columns, so
    // the board must be laid out first, as the walk does.
    {"a grid moved into a cell of another grid",
     [](Grids& g, zk::Scene&, GridCache&) {
       g.boardGrid->cellSize = {220, 200};
       g.shelf->SetParent(*g.board);
       g.shelf->SetAsFirstSibling();
     }},
    // The same, the shelf coming first in the tree before it moves: only the move puts the board
    // first.
    {"a grid moved under a grid that came after it",
     [](Grids& g, zk::Scene& s, GridCache&) {
       g.shelf->SetAsFirstSibling();
       zk::ApplyGridLayouts(s.Root());
       g.boardGrid->cellSize = {220, 200};
       g.shelf->SetParent(*g.board);
     }},
    {"a grid moved before the grid it was in",
     [](Grids& g, zk::Scene& s, GridCache&) {
       g.shelf->SetParent(*g.board);
       zk::ApplyGridLayouts(s.Root());
       g.shelf->SetParent(s.Root());
       g.shelf->SetAsFirstSibling();
       g.shelf->size = {330, 100};
     }},
    {"a scene reloaded",
     [](Grids& g, zk::Scene&, GridCache& t) {
       t.GetEngine().Reload([&](zk::Scene& s) {
         g.Build(s);
         g.boardGrid->constraintCount = 4;
       });
     }},
};

INSTANTIATE_TEST_SUITE_P(Changes, GridCache, ::testing::ValuesIn(kCases), [](const auto& p) {
  std::string name;
  for (const char* c = p.param.what; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name;
});

// Until the end of the frame a doomed node and everything below it say so; the others never do,
// before, during or after.
class Doomed : public et::EngineTest {};

TEST_F(Doomed, ANodeMarkedForDestructionAndItsSubtreeSaySoUntilTheyAreGone) {
  SceneObject *a = nullptr, *b = nullptr, *leaf = nullptr, *other = nullptr, *last = nullptr;
  Load([&](zk::Scene& s) {
    a = &s.CreateObject("a");
    b = &a->AddChild("b");
    leaf = &b->AddChild("leaf");
    other = &s.CreateObject("other");
    last = &s.CreateObject("last");
  });
  for (SceneObject* n : {a, b, leaf, other, last}) EXPECT_FALSE(n->IsPendingDestroy()) << n->Name();
  b->Destroy();
  leaf->Destroy();  // doomed twice over: once by itself, once by its parent
  other->Destroy();
  EXPECT_FALSE(a->IsPendingDestroy());
  EXPECT_TRUE(b->IsPendingDestroy());
  EXPECT_TRUE(leaf->IsPendingDestroy());
  EXPECT_TRUE(other->IsPendingDestroy());
  EXPECT_FALSE(last->IsPendingDestroy());
  Frame();
  EXPECT_EQ(a->ChildCount(), 0);
  EXPECT_EQ(GetScene().Root().ChildCount(), 2);
  EXPECT_FALSE(a->IsPendingDestroy());
  // A node doomed after the others went, then a whole scene unloaded at once, which dooms nodes
  // without the end of a frame: the count starts again from nothing each time.
  last->Destroy();
  EXPECT_TRUE(last->IsPendingDestroy());
  EXPECT_FALSE(a->IsPendingDestroy());
  SceneObject *fresh = nullptr, *child = nullptr;
  GetEngine().Reload([&](zk::Scene& s) {
    fresh = &s.CreateObject("fresh");
    child = &fresh->AddChild("child");
  });
  EXPECT_FALSE(fresh->IsPendingDestroy());
  EXPECT_FALSE(child->IsPendingDestroy());
  fresh->Destroy();
  EXPECT_TRUE(child->IsPendingDestroy());
}

// A final class is matched by its exact type; a class others derive from still finds them.
class Lookup : public et::EngineTest {};

TEST_F(Lookup, ComponentsAreFoundByTheirOwnTypeAndByTheTypesTheyDeriveFrom) {
  SceneObject* n = nullptr;
  Load([&](zk::Scene& s) {
    n = &s.CreateObject("n");
    n->AddComponent<et::Beta>(journal, "beta");
    AddProbe(*n, "plain");
  });
  zk::Component* beta = n->Components()[0].get();
  EXPECT_EQ(n->GetComponent<et::Probe>(), beta) << "the first that is a Probe";
  EXPECT_EQ(n->GetComponent<et::Beta>(), beta);
  EXPECT_EQ(n->GetComponent<et::Alpha>(), nullptr) << "a Beta is no Alpha, though both are Probes";
  EXPECT_EQ(n->GetComponent<GridLayout>(), nullptr);
  EXPECT_EQ(GetScene().FindComponent<et::Probe>(), beta);
  EXPECT_EQ(GetScene().FindComponent<et::Gamma>(), nullptr);
}

}  // namespace
