// Destruction at the end of the frame, activation in the hierarchy, and clones of templates.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/engine/EngineHarness.h"

using et::Probe;
using zk::Ref;
using zk::SceneObject;

namespace {

// Drives small scenes through the engine and checks when objects are destroyed, when their
// components are enabled and disabled, and what a clone takes along. Each test builds its tree in
// Load, keeps pointers to the parts it needs, acts on them and then compares. Probes note their
// events in the shared journal as "tag event", so a test clears the journal just before the step
// it wants to measure. Raw pointers serve while an object is alive; a Ref is used where the test
// must ask afterwards whether it is gone.
class LifetimeTest : public et::EngineTest {};

TEST_F(LifetimeTest, DestroyedChildrenStayInPlaceUntilTheEndOfTheFrame) {
  SceneObject* parent = nullptr;
  // Refs and not raw pointers, because they are read after the frame has destroyed the cards and
  // must then give null.
  std::vector<Ref<SceneObject>> children;
  std::vector<Ref<Probe>> probes;
  Probe* walker = nullptr;
  Load([&](zk::Scene& s) {
    // The walker is created before the cards, and its update is where they are destroyed; the last
    // check expects none of them to be updated in that frame.
    walker = &AddProbe(s.CreateObject("Walker"), "walker");
    parent = &s.CreateObject("Grid");
    for (int i = 0; i < 5; ++i) {
      SceneObject& c = parent->AddChild("card" + std::to_string(i));
      children.emplace_back(&c);
      probes.emplace_back(&AddProbe(c, c.Name()));
    }
    // A hidden card was never enabled: it is destroyed without being disabled.
    children[4]->SetActive(false);
  });
  std::vector<int> countsSeen;
  bool stillThereAfterDestroy = true;
  walker->onUpdate = [&](Probe& self) {
    for (int i = 0; i < parent->ChildCount(); ++i) {
      countsSeen.push_back(parent->ChildCount());
      SceneObject* c = parent->Child(i);
      c->Destroy();
      // Collects the result over the whole walk: one card that is not pending, or whose Ref is
      // already null, turns it false for good.
      stillThereAfterDestroy = stillThereAfterDestroy && c->IsPendingDestroy() && children[size_t(i)].Get() == c;
    }
    // The walk is meant for one frame. It stays the last statement, since clearing the callback
    // can destroy the lambda that is running.
    self.onUpdate = nullptr;
  };
  // Drops what loading has noted, so the counts below cover this one frame.
  journal.lines.clear();
  Frame();

  // Five entries of 5. Were a child removed at once, the counts would run 5, 4, 3 and the walk
  // would skip every second card.
  EXPECT_EQ(countsSeen, std::vector<int>(5, 5)) << "the walk must see every child, the count holding still";
  EXPECT_TRUE(stillThereAfterDestroy);
  EXPECT_EQ(parent->ChildCount(), 0);
  for (size_t i = 0; i < children.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(children[i].Get(), nullptr);
    EXPECT_EQ(probes[i].Get(), nullptr);
    std::string tag = "card" + std::to_string(i);
    // Cards 0 to 3 were active and get one disable; card 4 was hidden during loading and gets
    // none, yet it is still destroyed once.
    EXPECT_EQ(journal.Count(tag + " disable"), i < 4 ? 1u : 0u);
    EXPECT_EQ(journal.Count(tag + " destroy"), 1u);
    EXPECT_FALSE(journal.Has(tag + " update")) << "a card destroyed earlier in the frame was updated";
  }
}

TEST_F(LifetimeTest, DestroyingAParentTakesItsSubtreeAndDisablesBeforeDestroying) {
  SceneObject* root = nullptr;
  Ref<SceneObject> leaf;
  Load([&](zk::Scene& s) {
    root = &s.CreateObject("Root");
    AddProbe(*root, "root");
    SceneObject& mid = root->AddChild("Mid");
    AddProbe(mid, "mid");
    leaf = &mid.AddChild("Leaf");
    AddProbe(*leaf, "leaf");
  });
  // Taken before Destroy, so that the raw root pointer need not be touched after the frame.
  Ref<SceneObject> rootRef(root);
  root->Destroy();
  root->Destroy();  // a second call changes nothing
  // Destroy only marks the tree: the leaf lives on until the frame ends, although the scene no
  // longer finds the root by name.
  EXPECT_NE(leaf.Get(), nullptr);
  EXPECT_EQ(GetScene().FindObject("Root"), nullptr) << "a node on its way out is no longer found";
  journal.lines.clear();
  Frame();
  EXPECT_EQ(rootRef.Get(), nullptr);
  EXPECT_EQ(leaf.Get(), nullptr);
  for (const std::string tag : {"root", "mid", "leaf"}) {
    SCOPED_TRACE(tag);
    auto disable = std::find(journal.lines.begin(), journal.lines.end(), tag + " disable");
    auto destroy = std::find(journal.lines.begin(), journal.lines.end(), tag + " destroy");
    // Both lines must exist before their positions are compared; a missing one would be the end
    // iterator and make the order check meaningless.
    ASSERT_NE(disable, journal.lines.end());
    ASSERT_NE(destroy, journal.lines.end());
    EXPECT_LT(disable, destroy);
    EXPECT_EQ(journal.Count(tag + " destroy"), 1u);
  }
  // Three nodes with one disable and one destroy each make 6, so an update in this frame or a
  // repeated destroy would show.
  EXPECT_EQ(journal.lines.size(), 6u) << "nothing but the disables and destroys of the subtree: "
                                      << testing::PrintToString(journal.lines);
}

// One step on the tree Outer/Inner/Leaf (the probe sits on Leaf), then the counts it has seen.
struct ActivationStep {
  const char* what;
  std::function<void(SceneObject& outer, SceneObject& inner, SceneObject& leaf, Probe& probe)> act;
  // Both numbers are totals since loading, not the change made by this step.
  int enables;
  int disables;
};

TEST_F(LifetimeTest, OnEnableAndOnDisableComeOncePerChangeOfActiveInHierarchy) {
  SceneObject *outer = nullptr, *inner = nullptr, *leaf = nullptr, *elsewhere = nullptr;
  Probe* probe = nullptr;
  Load([&](zk::Scene& s) {
    outer = &s.CreateObject("Outer");
    inner = &outer->AddChild("Inner");
    leaf = &inner->AddChild("Leaf");
    probe = &AddProbe(*leaf, "leaf");
    elsewhere = &s.CreateObject("Hidden");
    elsewhere->SetActive(false);
  });
  // The steps build on each other and cannot be reordered. A count rises only when the probe's
  // overall state flips, which takes an enabled component and an active leaf, inner and outer.
  // Showing the leaf under a hidden outer therefore stays at 1 and 1, and showing outer next makes
  // it 2 and 1.
  const std::vector<ActivationStep> steps = {
      {"after load", [](auto&, auto&, auto&, auto&) {}, 1, 0},
      {"hide leaf", [](auto&, auto&, SceneObject& l, auto&) { l.SetActive(false); }, 1, 1},
      {"hide leaf again", [](auto&, auto&, SceneObject& l, auto&) { l.SetActive(false); }, 1, 1},
      {"hide outer while leaf hidden", [](SceneObject& o, auto&, auto&, auto&) { o.SetActive(false); }, 1, 1},
      {"show leaf under hidden outer", [](auto&, auto&, SceneObject& l, auto&) { l.SetActive(true); }, 1, 1},
      {"show outer", [](SceneObject& o, auto&, auto&, auto&) { o.SetActive(true); }, 2, 1},
      {"show outer again", [](SceneObject& o, auto&, auto&, auto&) { o.SetActive(true); }, 2, 1},
      {"hide inner", [](auto&, SceneObject& i, auto&, auto&) { i.SetActive(false); }, 2, 2},
      {"hide outer too", [](SceneObject& o, auto&, auto&, auto&) { o.SetActive(false); }, 2, 2},
      {"show inner, outer still hidden", [](auto&, SceneObject& i, auto&, auto&) { i.SetActive(true); }, 2, 2},
      {"show outer", [](SceneObject& o, auto&, auto&, auto&) { o.SetActive(true); }, 3, 2},
      {"disable the component", [](auto&, auto&, auto&, Probe& p) { p.SetEnabled(false); }, 3, 3},
      {"hide and show leaf while disabled",
       [](auto&, auto&, SceneObject& l, auto&) {
         l.SetActive(false);
         l.SetActive(true);
       },
       3, 3},
      {"enable the component", [](auto&, auto&, auto&, Probe& p) { p.SetEnabled(true); }, 4, 3},
  };
  for (const ActivationStep& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(*outer, *inner, *leaf, *probe);
    EXPECT_EQ(probe->enables, step.enables);
    EXPECT_EQ(probe->disables, step.disables);
    // Enables and disables alternate, beginning with an enable, so the probe is on exactly when
    // enables are one ahead.
    EXPECT_EQ(probe->IsActiveAndEnabled(), probe->enables > probe->disables);
  }
  // Moving under a hidden parent is a change too, and back again.
  inner->SetParent(*elsewhere);
  // The table ended at 4 enables and 3 disables, with the probe on; the move under the hidden
  // parent adds the fourth disable, and the move back the fifth enable.
  EXPECT_EQ(probe->disables, 4);
  inner->SetParent(*outer);
  EXPECT_EQ(probe->enables, 5);
}

TEST_F(LifetimeTest, CloneCopiesChildrenEngineElementsAndSceneBindingsButNotListeners) {
  SceneObject* tmpl = nullptr;
  SceneObject* grid = nullptr;
  Probe* target = nullptr;
  int listenerCalls = 0;
  Load([&](zk::Scene& s) {
    // The target lies outside the template, so the clone's button must ping this same object.
    target = &AddProbe(s.CreateObject("Target"), "target");
    grid = &s.CreateObject("Grid");
    grid->AddChild("First");
    tmpl = &grid->AddChild("Quest");
    tmpl->position = {10, 20};
    tmpl->size = {285, 285};
    tmpl->scale = {0.5f, 0.5f};
    tmpl->AddComponent<zk::Image>(zk::Color{1, 2, 3, 255}, 12.0f);
    tmpl->AddComponent<zk::Animator>();
    // Bind makes the scene binding that a clone keeps; the listener added after loading is the
    // kind it must not keep.
    tmpl->AddComponent<zk::Button>().Bind(*target, "Ping");
    AddProbe(*tmpl, "template game component");
    SceneObject& front = tmpl->AddChild("CardFront");
    front.AddChild("Image").AddComponent<zk::Image>().color = {9, 9, 9, 255};
    front.AddChild("Text").AddComponent<zk::Text>("apple");
    front.AddChild("Leaving").Destroy();
    tmpl->SetActive(false);
  });
  tmpl->GetComponent<zk::Button>()->AddListener([&] { ++listenerCalls; });

  SceneObject& copy = GetScene().Instantiate(*tmpl, *grid);
  // First, Quest and the clone.
  ASSERT_EQ(grid->ChildCount(), 3);
  EXPECT_EQ(grid->Child(2), &copy) << "a clone goes last under its parent";
  EXPECT_EQ(copy.Name(), "Quest");
  EXPECT_FALSE(copy.ActiveSelf()) << "the clone of a hidden template is hidden";
  EXPECT_EQ(copy.position, tmpl->position);
  EXPECT_EQ(copy.size, tmpl->size);
  EXPECT_EQ(copy.scale, tmpl->scale);

  ASSERT_NE(copy.Find("CardFront/Image"), nullptr);
  ASSERT_NE(copy.Find("CardFront/Text"), nullptr);
  EXPECT_EQ(copy.Find("CardFront/Leaving"), nullptr) << "a child on its way out is not copied";
  // The clone needs an Image object of its own; finding the template's would mean the children are
  // shared.
  EXPECT_NE(copy.Find("CardFront/Image"), tmpl->Find("CardFront/Image"));
  EXPECT_EQ(copy.Find("CardFront/Image")->GetComponent<zk::Image>()->color, (zk::Color{9, 9, 9, 255}));
  EXPECT_EQ(copy.GetComponent<zk::Image>()->cornerRadius, 12.0f);
  EXPECT_NE(copy.GetComponent<zk::Animator>(), nullptr);
  EXPECT_EQ(copy.GetComponent<Probe>(), nullptr) << "game components stay with the template";
  auto* text = copy.Find("CardFront/Text")->GetComponent<zk::Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "apple");
  // Changes the copy and then reads the template, which must still say "apple".
  text->text = "pear";
  EXPECT_EQ(tmpl->Find("CardFront/Text")->GetComponent<zk::Text>()->text, "apple") << "the copy shares its text";

  // The clone came out hidden like its template, so it is shown before its button is pressed.
  copy.SetActive(true);
  journal.lines.clear();
  ASSERT_TRUE(copy.GetComponent<zk::Button>()->Press());
  EXPECT_EQ(journal.Count("target ping"), 1u) << "the scene binding must come along";
  EXPECT_EQ(listenerCalls, 0) << "a runtime listener of the template reached the clone";

  tmpl->SetActive(true);
  ASSERT_TRUE(tmpl->GetComponent<zk::Button>()->Press());
  // The journal was not cleared in between: one ping from the clone and one from the template,
  // both on the same target.
  EXPECT_EQ(journal.Count("target ping"), 2u);
  // Just the template's own press reached the listener, which also proves that the listener works
  // and that the zero above means something.
  EXPECT_EQ(listenerCalls, 1);
}

}  // namespace
