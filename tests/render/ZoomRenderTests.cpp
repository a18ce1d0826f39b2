// The camera reaches the screen: its size decides how much of the canvas shows, a press lands on
// what shows under it, and Ctrl+wheel pinches like two fingers.
#include <gtest/gtest.h>

#include "Assets/Scripts/PinchZoom.h"
#include "platform/backend/sdl/DesktopInput.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Layout.h"
#include "tests/render/RenderedGame.h"
#include "tests/render/WindowInput.h"

namespace {

bool Amber(zk::Color c) { return c.r > 240 && c.g > 170 && c.g < 200 && c.b < 50; }

// From the first to the last pixel of the start button's amber along one pixel row.
int AmberSpan(zt::RenderedGame& g, int y) {
  int first = -1, last = -1;
  for (int x = 0; x < 1080; ++x)
    if (Amber(g.Pixel(x, y))) {
      if (first < 0) first = x;
      last = x;
    }
  return first < 0 ? 0 : last - first + 1;
}

TEST(CameraZoom, ASmallerSizeShowsLessOfTheCanvasLarger) {
  zt::RenderedGame g;
  zk::Camera& camera = *g.Component<PinchZoom>().camera;
  zk::SceneObject& start = g.Object("StartButton");
  const float buttonWidth = zk::WorldBox(start).size.x;  // 600 design units, 600 pixels here
  struct Case {
    float size;
    float width;  // of the start button on screen
  } cases[] = {{5, buttonWidth}, {4, buttonWidth * 1.25f}, {2.5f, 1080}, {6, buttonWidth * 5 / 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    camera.orthographicSize = c.size;
    g.Draw();
    zk::Vec2 center = camera.FromCanvas(zk::WorldBox(start).center, g.Scene().CanvasSize());
    EXPECT_NEAR(AmberSpan(g, static_cast<int>(center.y)), c.width, 4);
  }
  // At half the size the corners of the canvas are out of sight: the quit button is gone.
  camera.orthographicSize = 5;
  g.Draw();
  zk::Vec2 quit = zk::WorldBox(g.Object("QuitButton")).center;
  zk::Color whole = g.Pixel(static_cast<int>(quit.x), static_cast<int>(quit.y) - 58);
  zk::Vec2 labelWhole = zk::WorldBox(g.Object("ZoomSize")).center;
  // A pixel of the label's ink: the brightest in its box, over the dark background.
  int inkX = 0, inkY = 0, brightest = -1;
  for (int y = static_cast<int>(labelWhole.y) - 20; y <= static_cast<int>(labelWhole.y) + 20; ++y)
    for (int x = static_cast<int>(labelWhole.x) - 30; x <= static_cast<int>(labelWhole.x) + 30; ++x)
      if (zk::Color p = g.Pixel(x, y); p.r + p.g + p.b > brightest) brightest = p.r + p.g + p.b, inkX = x, inkY = y;
  zk::Color labelInkWhole = g.Pixel(inkX, inkY);
  camera.orthographicSize = 2.5f;
  g.Draw();
  EXPECT_NE(g.Pixel(static_cast<int>(quit.x), static_cast<int>(quit.y) - 58), whole);
  // The size label lies outside the canvas and stays where it is.
  zk::Vec2 labelZoomed = zk::WorldBox(g.Object("ZoomSize")).center;
  EXPECT_EQ(labelZoomed.x, labelWhole.x);
  EXPECT_EQ(labelZoomed.y, labelWhole.y);
  EXPECT_EQ(g.Pixel(inkX, inkY), labelInkWhole);
}

TEST(CameraZoom, APressLandsOnWhatTheCameraShowsThere) {
  for (bool whereShown : {true, false}) {
    SCOPED_TRACE(whereShown ? "where the zoomed view shows the guide button" : "where the canvas has it");
    zt::RenderedGame g;
    zk::Camera& camera = *g.Component<PinchZoom>().camera;
    camera.orthographicSize = 2.5f;
    zk::Vec2 guide = zk::WorldBox(g.Object("GuideButton")).center;
    zk::Vec2 at = whereShown ? camera.FromCanvas(guide, g.Scene().CanvasSize()) : guide;
    zk::Interaction ui(g.Scene());
    ui.PointerDown(at);
    ui.PointerUp(at);
    EXPECT_EQ(g.Object("GuideUI").ActiveInHierarchy(), whereShown);
    // Zoomed in twice, the guide button's canvas place shows the start button.
    EXPECT_EQ(g.Object("GameUI").ActiveInHierarchy(), !whereShown);
  }
}

TEST(CameraZoom, CtrlWheelIsATwoFingerPinch) {
  zt::RenderedGame g;
  zk::Camera& camera = *g.Component<PinchZoom>().camera;
  zk::DesktopInput input = zt::CanvasSizedInput(g);
  auto wheel = [&](int notches, SDL_Keymod mod) {
    SDL_SetModState(mod);
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    input.Handle(e);
    zk::InputFrame f = input.TakeFrame();
    SDL_SetModState(KMOD_NONE);
    g.GetEngine().Step(1.0f / 60, f);
    return f.touches.size();
  };
  EXPECT_EQ(wheel(2, KMOD_LCTRL), 2u);
  EXPECT_NEAR(camera.orthographicSize, 5 - 2 * 40 * 0.01f, 1e-4) << "two notches away: the fingers spread, zooming in";
  EXPECT_EQ(wheel(-1, KMOD_RCTRL), 2u);
  EXPECT_NEAR(camera.orthographicSize, 5 - 40 * 0.01f, 1e-4);
  EXPECT_EQ(wheel(3, KMOD_NONE), 0u) << "a wheel without Ctrl is no pinch";
  EXPECT_NEAR(camera.orthographicSize, 5 - 40 * 0.01f, 1e-4);
  EXPECT_EQ(g.Component<PinchZoom>().zoomSize->text, "4.6");
}

}  // namespace
