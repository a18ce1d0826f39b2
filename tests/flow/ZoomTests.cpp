// The two-finger zoom of the scene's camera, through the driver's touches.
#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/camera/Camera.h"
#include "platform/core/Scene.h"
#include "platform/ui/Layout.h"
#include "tests/flow/FlowSupport.h"
#include "tests/support/GameFixture.h"

namespace {

using ft::Key;

struct Pinch {
  const char* what;
  float size;                       // set before the frame
  std::vector<std::string> frames;  // the touch lines, one frame each ("" for a frame with none)
  float after;
  const char* label;  // the label after, or null when it must not have changed
};

// Two fingers on one line; the distance between them goes from `from` to `to` in this frame.
std::string Spread(float from, float to) {
  auto f = [](float v) { return zk::FormatFloat(v); };
  float moved = (to - from) / 2;
  return "touch " + f(540 - to / 2) + ",900," + f(-moved) + ",0 " + f(540 + to / 2) + ",900," + f(moved) + ",0";
}

TEST(PinchZoom, TheSizeFollowsTheFingersWithinItsBounds) {
  const std::vector<Pinch> cases = {
      {"apart, 200 to 300", 3, {Spread(200, 300)}, 2, "2"},
      {"apart past the lower bound", 1.5f, {Spread(200, 300)}, 1, "1"},
      {"together past the upper bound stays above it", 4.8f, {Spread(300, 250), "", ""}, 5.3f, "5.3"},
      {"the next two-finger frame clamps and ignores its move", 4.8f, {Spread(300, 250), "", Spread(300, 500)}, 5, "5"},
      {"exactly at the bound the pinch applies", 5, {Spread(300, 200)}, 6, "6"},
      {"one finger", 3, {"touch 500,900,-40,0"}, 3, nullptr},
      {"three fingers", 3, {"touch 300,900,-50,0 540,900,0,0 780,900,50,0"}, 3, nullptr},
      {"still fingers", 2.5f, {Spread(300, 300)}, 2.5f, "2.5"},
      {"the label keeps two decimals", 2.9999995f, {Spread(300, 300)}, 3, "3"},
      {"a small move", 4, {Spread(300, 301.5f)}, 3.985f, "3.98"},
  };
  for (const Pinch& c : cases) {
    SCOPED_TRACE(c.what);
    std::string script =
        "dump PinchZoom.zoomSize.text\nset field PinchZoom.camera.orthographicSize " + zk::FormatFloat(c.size) + "\n";
    for (const std::string& f : c.frames) script += (f.empty() ? "" : f + "\n") + "frames 1\n";
    zt::RunResult r = zt::RunScript(script + "dump PinchZoom.\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto dumps = r.Dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_NEAR(Key(dumps[1], "PinchZoom.camera.orthographicSize").get<float>(), c.after, 1e-5);
    EXPECT_EQ(Key(dumps[1], "PinchZoom.zoomSize.text"),
              c.label ? nlohmann::json(c.label) : Key(dumps[0], "PinchZoom.zoomSize.text"));
  }
}

TEST(PinchZoom, StartsShowingTheWholeCanvasAndSeesBothFingersInSingleTouchMode) {
  // The game switches to single-touch mode when it starts; a run is on as well.
  zt::RunResult r = zt::RunScript("dump PinchZoom.\npress StartButton\nframes 1\n" + Spread(200, 300) +
                                  "\nframes 1\ndump PinchZoom.\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(Key(dumps[0], "PinchZoom.camera.orthographicSize"), 5);
  EXPECT_EQ(Key(dumps[0], "PinchZoom.zoomSize.text"), "5");
  EXPECT_NEAR(Key(dumps[1], "PinchZoom.camera.orthographicSize").get<float>(), 4, 1e-5);
}

TEST(PinchZoom, SetFieldRefusesWhatTheCameraCannotTake) {
  for (const char* line : {"set field PinchZoom.camera.orthographicSize nan", "set field PinchZoom.camera.zoom 3",
                           "set field PinchZoom.camera.orthographicSize x"}) {
    zt::RunResult r = zt::RunScript(std::string(line) + "\n");
    EXPECT_EQ(r.exitCode, 2) << line;
    EXPECT_NE(r.err.find("line 1"), std::string::npos) << r.err;
  }
}

// The size label and its magnifier stay clear of the pause button and of its focus ring (which
// reaches 16 units beyond it) at every size a pinch can leave, zoomed in or out.
TEST(PinchZoom, TheSizeLabelStaysClearOfThePauseButtonAtEverySize) {
  zt::GameFixture game;
  zk::Scene& scene = game.GetScene();
  zk::Camera& camera = *scene.FindComponent<zk::Camera>();
  zk::Vec2 canvas = scene.CanvasSize();
  zk::Box pause = zk::WorldBox(*scene.FindObject("PauseButton"));
  constexpr float kRing = 16;
  for (float size : {1.0f, 2.5f, 4.5f, 4.9f, 5.0f, 5.2f, 5.6f, 7.0f, 10.0f}) {
    camera.orthographicSize = size;
    zk::Vec2 a = camera.FromCanvas({pause.Left(), pause.Top()}, canvas);
    zk::Vec2 b = camera.FromCanvas({pause.Right(), pause.Bottom()}, canvas);
    for (const char* name : {"ZoomSize", "ZoomIcon"}) {
      zk::Box label = zk::WorldBox(*scene.FindObject(name));
      bool apart = label.Right() <= a.x - kRing || label.Left() >= b.x + kRing || label.Bottom() <= a.y - kRing ||
                   label.Top() >= b.y + kRing;
      EXPECT_TRUE(apart) << name << " at size " << size;
    }
  }
}

// A pinch (or Ctrl+wheel, whose fingers are about the pointer) zooms about the point between the
// fingers: the canvas point there stays under them. Zoomed out to the whole canvas again, the
// view is centred as before.
TEST(PinchZoom, APinchZoomsAboutThePointBetweenTheFingers) {
  zt::GameFixture game;
  zk::Scene& scene = game.GetScene();
  zk::Camera& camera = *scene.FindComponent<zk::Camera>();
  const zk::Vec2 canvas = scene.CanvasSize(), screen = game.GetEngine().ScreenSize();
  auto pinch = [&](zk::Vec2 at, float spread) {  // screen pixels; the fingers 300 apart before
    zk::InputFrame f;
    float half = (300 + spread) / 2;
    f.touches = {{{at.x - half, at.y}, {-spread / 2, 0}}, {{at.x + half, at.y}, {spread / 2, 0}}};
    game.GetEngine().Step(1.0f / 60, std::move(f));
  };
  for (zk::Vec2 at : {zk::Vec2{200, 400}, zk::Vec2{900, 1500}, zk::Vec2{540, 960}}) {
    camera.orthographicSize = 5;
    camera.lookOffset = {};
    zk::Vec2 design{at.x * canvas.x / screen.x, at.y * canvas.y / screen.y};
    zk::Vec2 held = camera.ToCanvas(design, canvas);
    pinch(at, 100);
    EXPECT_NEAR(camera.orthographicSize, 4, 1e-4);
    zk::Vec2 now = camera.ToCanvas(design, canvas);
    EXPECT_NEAR(now.x, held.x, 0.5) << at.x << "," << at.y;
    EXPECT_NEAR(now.y, held.y, 0.5) << at.x << "," << at.y;
    pinch(at, -100);
    EXPECT_NEAR(camera.orthographicSize, 5, 1e-4);
    zk::Vec2 corner = camera.FromCanvas({0, 0}, canvas);
    EXPECT_NEAR(corner.x, 0, 0.01);
    EXPECT_NEAR(corner.y, 0, 0.01) << "the whole canvas shows, centred";
  }
}

}  // namespace
