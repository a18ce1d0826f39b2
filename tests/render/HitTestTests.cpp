// A touch goes to what the player sees on top: the same boxes the renderer draws with.
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Layout.h"
#include "tests/render/RenderedGame.h"

namespace {

// Searches the whole scene from its root, as a touch anywhere on the screen would.
zk::Button* At(zt::RenderedGame& g, zk::Vec2 p) { return zk::HitTestButton(g.Scene().Root(), p); }
// A miss gets a name of its own, so a failed check prints something readable instead of following
// a null pointer.
std::string NameAt(zt::RenderedGame& g, zk::Vec2 p) {
  zk::Button* b = At(g, p);
  return b ? b->Owner().Name() : "(nothing)";
}

class MainScreenButtons : public ::testing::TestWithParam<const char*> {};

// Probes the centre and two opposite corners, one unit inside so that nothing hangs on who owns
// the exact edge. Just past the left and bottom sides the button must not answer; another button
// or nothing may.
TEST_P(MainScreenButtons, EveryPointOfTheButtonReachesIt) {
  zt::RenderedGame g;
  g.Frames(1);
  zk::Box box = zk::WorldBox(g.Object(GetParam()));
  for (zk::Vec2 p : {box.center, zk::Vec2{box.Left() + 1, box.Top() + 1}, zk::Vec2{box.Right() - 1, box.Bottom() - 1}})
    EXPECT_EQ(NameAt(g, p), GetParam()) << "at " << p.x << "," << p.y;
  EXPECT_NE(NameAt(g, {box.Left() - 2, box.center.y}), GetParam());
  EXPECT_NE(NameAt(g, {box.center.x, box.Bottom() + 2}), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Main, MainScreenButtons,
                         ::testing::Values("StartButton", "GuideButton", "QuitButton", "MusicButton", "FxButton"),
                         [](const auto& p) { return std::string(p.param); });

TEST(HitTest, AHiddenButtonTakesNothing) {
  zt::RenderedGame g;
  g.Frames(1);
  zk::SceneObject& ok = g.Object("GuideClose");  // on the guide, which is hidden
  // Measured while the guide is still hidden and used again once it is shown, so the same point
  // gives both answers.
  zk::Box box = zk::WorldBox(ok);
  EXPECT_NE(NameAt(g, box.center), "GuideClose");
  g.Press("GuideButton");
  g.Frames(1);
  EXPECT_EQ(NameAt(g, box.center), "GuideClose");
  // The main screen went away with it: its start button no longer answers.
  EXPECT_NE(NameAt(g, zk::WorldBox(g.Object("StartButton")).center), "StartButton");
}

TEST(HitTest, AnOpenPopupCoversTheScreenBelow) {
  zt::RenderedGame g;
  g.Frames(1);
  // Taken before the popup opens: this point belonged to StartButton, and PopupClose has to take
  // it afterwards, while CloseCancel still wins at its own centre.
  zk::Vec2 start = zk::WorldBox(g.Object("StartButton")).center;
  g.Press("QuitButton");
  g.Frames(1);
  EXPECT_EQ(NameAt(g, start), "PopupClose");
  EXPECT_EQ(NameAt(g, zk::WorldBox(g.Object("CloseCancel")).center), "CloseCancel");
}

TEST(HitTest, QuestCardsAreHitWhereTheGridLaysThemOut) {
  zt::RenderedGame g;
  g.ToQuestView();
  zk::SceneObject& grid = g.Object("QuestsGrid");
  int seen = 0;
  for (int i = 0; i < grid.ChildCount(); ++i) {
    zk::SceneObject& card = *grid.Child(i);
    // The grid may hold inactive children; they are not on screen and cannot be hit.
    if (!card.ActiveSelf()) continue;
    ++seen;
    EXPECT_EQ(NameAt(g, zk::WorldBox(card).center), card.Name());
  }
  // Without the count, a grid with no active card would pass the loop unchecked.
  EXPECT_EQ(seen, 3);
}

// Positions are offsets from the parent's centre, while the wanted box is in canvas units, where
// the centre is 540, 960.
struct BoxCase {
  const char* what;
  zk::Vec2 parentSize, parentScale, childPos, childSize, childScale;
  bool fill;
  zk::Vec2 wantCenter, wantSize;
};

class ChildBoxes : public ::testing::TestWithParam<BoxCase> {};

// The parent's scale acts on the child's offset as well as its size: at 0.5, an offset of 100
// lands at 540 + 50 = 590 and 80 x 60 becomes 40 x 30. A filling child takes the parent's size in
// place of its own, then its own scale: 285 * 0.8 = 228.
TEST_P(ChildBoxes, FollowPositionSizeScaleAndFill) {
  const BoxCase& c = GetParam();
  zt::RenderedGame g;  // a scene to hang nodes on
  zk::SceneObject& parent = g.Scene().CreateObject("P");
  // The parent sits on the canvas centre, so an offset of 100, -50 gives 640, 910: y grows
  // downwards.
  parent.position = {0, 0};
  parent.size = c.parentSize;
  parent.scale = c.parentScale;
  zk::SceneObject& child = parent.AddChild("C");
  child.position = c.childPos;
  child.size = c.childSize;
  child.scale = c.childScale;
  child.fillParent = c.fill;
  zk::Box b = zk::WorldBox(child);
  EXPECT_FLOAT_EQ(b.center.x, c.wantCenter.x) << c.what;
  EXPECT_FLOAT_EQ(b.center.y, c.wantCenter.y) << c.what;
  EXPECT_FLOAT_EQ(b.size.x, c.wantSize.x) << c.what;
  EXPECT_FLOAT_EQ(b.size.y, c.wantSize.y) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Layout, ChildBoxes,
    ::testing::Values(
        BoxCase{
            "OffsetFromTheCanvasCentre", {400, 400}, {1, 1}, {100, -50}, {80, 60}, {1, 1}, false, {640, 910}, {80, 60}},
        BoxCase{
            "APictureInsetInItsCard", {285, 285}, {1, 1}, {0, 0}, {0, 0}, {0.8f, 0.8f}, true, {540, 960}, {228, 228}},
        BoxCase{"AScaledParentShrinksOffsetAndSize",
                {400, 400},
                {0.5f, 0.5f},
                {100, 0},
                {80, 60},
                {1, 1},
                false,
                {590, 960},
                {40, 30}},
        BoxCase{
            "FillingAScaledParent", {400, 200}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {1, 1}, true, {540, 960}, {200, 100}}),
    [](const auto& p) { return std::string(p.param.what); });

}  // namespace
