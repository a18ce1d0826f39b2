// The real scene drawn into a software renderer with no video subsystem: real pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "Assets/Scene/Look.h"
#include "Assets/Scene/MainScene.h"
#include "Assets/Scripts/MemoryController.h"
#include "platform/render/DecodedPictures.h"
#include "platform/render/Shapes.h"
#include "platform/render/Style.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "tests/render/RenderedGame.h"

namespace {

using zk::Color;

int Distance(Color a, Color b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

double Luma(Color c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

struct Mean {
  double r = 0, g = 0, b = 0;
  int n = 0;
  void Add(Color c) {
    r += c.r, g += c.g, b += c.b;
    ++n;
  }
  Color Get() const {
    return {static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n), static_cast<uint8_t>(b / n), 255};
  }
};

// The surface pixels inside a node's box, shrunk by `inset` of its size on each side.
Mean MeanInside(const zt::RenderedGame& g, const zk::Box& box, float inset) {
  Mean m;
  zk::Vec2 a = g.ToPixels({box.Left() + box.size.x * inset, box.Top() + box.size.y * inset});
  zk::Vec2 b = g.ToPixels({box.Right() - box.size.x * inset, box.Bottom() - box.size.y * inset});
  for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
    for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) m.Add(g.Pixel(x, y));
  return m;
}

std::vector<zk::SceneObject*> ShownCards(zk::SceneObject& grid) {
  std::vector<zk::SceneObject*> cards;
  for (int i = 0; i < grid.ChildCount(); ++i)
    if (grid.Child(i)->ActiveSelf()) cards.push_back(grid.Child(i));
  return cards;
}

// Any surface size: the canvas is scaled to fit, and the bars around it are the window's own
// dark, so the canvas reads as the phone's screen.
struct SurfaceCase {
  int w, h;
};
class Backdrop : public ::testing::TestWithParam<SurfaceCase> {};

TEST_P(Backdrop, RunsFromIndigoAtTheTopToVioletAtTheBottomInsideDarkBars) {
  zt::RenderedGame g(GetParam().w, GetParam().h);
  g.Frames(1);
  const int w = GetParam().w, h = GetParam().h;
  zk::render::Viewport v = zk::render::FitDesign(w, h, scene::kCanvasSize);
  for (int x : {v.x + 1, v.x + v.w / 2, v.x + v.w - 2}) {
    EXPECT_LE(Distance(g.Pixel(x, v.y + 1), scene::look::kIndigo), 3) << "top at x " << x;
    EXPECT_LE(Distance(g.Pixel(x, v.y + v.h - 2), scene::look::kViolet), 3) << "bottom at x " << x;
  }
  // Halfway down the canvas the gradient is halfway too.
  Color mid = g.Pixel(v.x + 1, v.y + v.h / 2);
  EXPECT_NEAR(mid.r, (scene::look::kIndigo.r + scene::look::kViolet.r) / 2, 4);
  EXPECT_NEAR(mid.b, (scene::look::kIndigo.b + scene::look::kViolet.b) / 2, 4);
  const Color bar = zk::render::kLetterbox;
  if (v.x > 0) {
    EXPECT_LE(Distance(g.Pixel(0, h / 2), bar), 2) << "the left bar";
    EXPECT_LE(Distance(g.Pixel(w - 1, h / 2), bar), 2) << "the right bar";
  }
  if (v.y > 0) {
    EXPECT_LE(Distance(g.Pixel(w / 2, 0), bar), 2) << "the top bar";
    EXPECT_LE(Distance(g.Pixel(w / 2, h - 1), bar), 2) << "the bottom bar";
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, Backdrop,
                         ::testing::Values(SurfaceCase{1080, 1920}, SurfaceCase{540, 960}, SurfaceCase{1600, 1920},
                                           SurfaceCase{720, 1800}),
                         [](const auto& p) { return std::to_string(p.param.w) + "x" + std::to_string(p.param.h); });

// The splash's gradient is drawn as bands of flat colour, not as a texture the size of the screen:
// every row must be the row its texture had, and where the texture stood.
TEST_P(Backdrop, TheSplashGradientHasTheRowsOfTheTextureItNoLongerNeeds) {
  const int w = GetParam().w, h = GetParam().h;
  zt::RenderedGame g(w, h);
  g.Object("Splash").SetActive(true);  // it shows for the first second, which the fixture is past
  g.Draw();
  zk::render::Viewport v = zk::render::FitDesign(w, h, scene::kCanvasSize);
  const int tw = zk::render::Px(scene::kCanvasSize.x * v.scale), th = zk::render::Px(scene::kCanvasSize.y * v.scale);
  zk::render::SurfacePtr texture =
      zk::render::DrawShape({tw, th, 0, scene::look::kIndigo, scene::look::kViolet, {}, 0});
  ASSERT_TRUE(texture);
  auto texel = [&](int x, int y) {
    uint32_t p = static_cast<const uint32_t*>(texture->pixels)[y * (texture->pitch / 4) + x];
    return Color{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p), 255};
  };
  // Placed centred on the canvas at its exact size, as the texture was.
  const int x0 = static_cast<int>(
      std::lround(static_cast<float>(v.x) + scene::kCanvasSize.x / 2 * v.scale - static_cast<float>(tw) / 2.0f));
  const int y0 = static_cast<int>(
      std::lround(static_cast<float>(v.y) + scene::kCanvasSize.y / 2 * v.scale - static_cast<float>(th) / 2.0f));
  int mismatched = 0;
  for (int y = 0; y < th; ++y)
    for (int x : {0, 1, tw / 20, tw - 2, tw - 1})  // beside the splash's words
      if (y0 + y >= 0 && y0 + y < h && x0 + x >= 0 && x0 + x < w && g.Pixel(x0 + x, y0 + y) != texel(x, y))
        ++mismatched;
  EXPECT_EQ(mismatched, 0);
}

TEST(Cards, EachMemoriseCardShowsItsOwnPictureWhereTheGridPutsIt) {
  zt::RenderedGame g;
  g.Frames(1);
  g.Press("StartButton");
  g.Frames(2);
  auto cards = ShownCards(g.Object("CardsGrid"));
  ASSERT_EQ(cards.size(), 2u);
  std::vector<Color> seen;
  for (zk::SceneObject* card : cards) {
    const auto* img = card->Find("CardFront/Image")->GetComponent<zk::Image>();
    ASSERT_TRUE(img && img->sprite);
    std::shared_ptr<const zk::RgbaImage> png = zk::render::Decoded(*img->sprite);
    ASSERT_NE(png, nullptr);
    // The picture's mean colour over white, as a card shows it.
    Mean expected;
    for (size_t i = 0; i + 3 < png->rgba.size(); i += 4) {
      double a = png->rgba[i + 3] / 255.0;
      auto over = [&](uint8_t c) { return static_cast<uint8_t>(c * a + 255 * (1 - a)); };
      expected.Add({over(png->rgba[i]), over(png->rgba[i + 1]), over(png->rgba[i + 2]), 255});
    }
    zk::Box box = zk::WorldBox(*card->Find("CardFront/Image"));
    Color got = MeanInside(g, box, 0.01f).Get();
    EXPECT_LE(Distance(got, expected.Get()), 14) << img->sprite->name;
    seen.push_back(got);
    // Between the picture's box and the card's edge the face is white.
    zk::Box face = zk::WorldBox(*card);
    zk::Vec2 rim = g.ToPixels({face.center.x, face.Top() + face.size.y * 0.05f});
    EXPECT_LE(Distance(g.Pixel(static_cast<int>(rim.x), static_cast<int>(rim.y)), {255, 255, 255, 255}), 2);
  }
  EXPECT_GT(Distance(seen[0], seen[1]), 0) << "two different pictures look the same";
}

TEST(Cards, AWrongCardBlushesRedAndTheRightOneGrows) {
  zt::RenderedGame g;
  g.ToQuestView();
  auto& mc = g.Component<MemoryController>();
  zk::SceneObject* newest = mc.mTargetCards[static_cast<size_t>(mc.levelcards)].Get();
  zk::SceneObject* wrong = nullptr;
  for (zk::SceneObject* c : ShownCards(*mc.questsGridObject))
    if (c != newest) wrong = c;
  ASSERT_TRUE(newest && wrong);
  zk::Box box = zk::WorldBox(*wrong);
  zk::Vec2 corner = g.ToPixels({box.Left() + box.size.x * 0.06f, box.Top() + box.size.y * 0.5f});
  Color before = g.Pixel(static_cast<int>(corner.x), static_cast<int>(corner.y));
  wrong->GetComponent<zk::Button>()->Press();
  g.Frames(30);  // the shake is over by now; the blush stays
  Color after = g.Pixel(static_cast<int>(corner.x), static_cast<int>(corner.y));
  EXPECT_GT(before.g, 240);
  EXPECT_GT(after.r, 200);
  EXPECT_LT(after.g, 180) << "the wrong card's face is not red";
}

TEST(Cards, CardsThatFadedAwayAreBackWhenThePlayerGoesBackToThem) {
  zt::RenderedGame g;
  g.Frames(1);
  g.Press("StartButton");
  g.Frames(2);
  zk::SceneObject* card = ShownCards(g.Object("CardsGrid")).at(0);
  zk::Box box = zk::WorldBox(*card);
  zk::Vec2 rim = g.ToPixels({box.center.x, box.Top() + box.size.y * 0.05f});
  auto face = [&] { return g.Pixel(static_cast<int>(rim.x), static_cast<int>(rim.y)); };
  ASSERT_LE(Distance(face(), {255, 255, 255, 255}), 2);
  g.Press("NextButton");
  g.Frames(12);  // halfway through the fade
  EXPECT_GT(Distance(face(), {255, 255, 255, 255}), 20);
  g.Frames(40);
  g.Press("BackButton");
  g.Frames(2);
  EXPECT_LE(Distance(face(), {255, 255, 255, 255}), 2) << "the memorise cards stayed faded";
}

TEST(Buttons, AHeldButtonIsDarkerAndTheKeyboardSelectionIsOutlined) {
  zt::RenderedGame g;
  g.Frames(1);
  zk::SceneObject& start = g.Object("StartButton");
  zk::Box box = zk::WorldBox(start);
  zk::Vec2 inside = g.ToPixels({box.Left() + box.size.y * 0.6f, box.center.y - box.size.y * 0.3f});
  auto at = [&](zk::Vec2 p) { return g.Pixel(static_cast<int>(p.x), static_cast<int>(p.y)); };
  Color idle = at(inside);
  zk::render::DrawState pressed;
  pressed.pressed = &start;
  g.Draw(pressed);
  Color held = at(inside);
  EXPECT_LE(Distance(idle, scene::look::kAmber), 3);
  EXPECT_LT(Luma(held), Luma(idle) - 25);

  zk::SceneObject& guide = g.Object("GuideButton");
  zk::Box gb = zk::WorldBox(guide);
  zk::Vec2 ring = g.ToPixels({gb.center.x, gb.Bottom() + 7});  // just below the button
  g.Draw();
  Color plain = at(ring);
  zk::render::DrawState focused;
  focused.focus = &guide;
  g.Draw(focused);
  EXPECT_GT(Distance(at(ring), plain), 60) << "no outline around the selected button";
}

TEST(Buttons, AControlAsLargeAsTheScreenShowsItsFocusRingInsideTheEdge) {
  zt::RenderedGame g;
  g.Frames(1);
  g.Press("StartButton");  // the memorise view: a touch anywhere goes on
  g.Frames(1);
  zk::SceneObject& next = g.Object("NextButton");
  zk::render::DrawState plain, focused;
  focused.focus = &next;
  auto ringShows = [&](zk::Vec2 design) {
    zk::Vec2 p = g.ToPixels(design);
    g.Draw(plain);
    Color before = g.Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    g.Draw(focused);
    return Distance(g.Pixel(static_cast<int>(p.x), static_cast<int>(p.y)), before) > 60;
  };
  EXPECT_TRUE(ringShows({17, 960})) << "left edge";
  EXPECT_TRUE(ringShows({1063, 700})) << "right edge";
  EXPECT_TRUE(ringShows({540, 1903})) << "bottom edge";
}

// A window spreads the composing of a new card size over a few frames; off screen (the demo's
// pictures, a capture) every frame is whole, so its pixels never hang on the machine's speed.
class CardsOfANewSize : public ::testing::TestWithParam<bool> {};

TEST_P(CardsOfANewSize, EndAsIfDrawnAtOnce) {
  const bool spread = GetParam();
  zt::RenderedGame g;
  g.Renderer().SpreadComposing(spread);
  g.ToQuestView();
  while (g.Component<MemoryController>().levelcards < 53) g.Game().CallOperation("MemoryController", "NextStep");
  g.Frames(1);
  g.Game().CallOperation("MemoryController", "NextStep");  // 55 cards: a smaller card
  const uint64_t beforeStep = g.Renderer().GroupsComposed();
  uint64_t inFirstFrame = 0;
  int frames = 0;
  do {
    g.Draw();
    if (++frames == 1) inFirstFrame = g.Renderer().GroupsComposed() - beforeStep;
  } while (g.Renderer().Pending() && frames < 300);
  EXPECT_FALSE(g.Renderer().Pending()) << "the cards were never all composed";
  if (spread) {
    // What the frames before the step made ahead is not made again; how much that was depends on
    // the machine's speed, so the frame count does not tell.
    EXPECT_LT(inFirstFrame, 55u) << "55 cards composed in one frame: the window would drop it";
  } else {
    EXPECT_EQ(frames, 1) << "a picture drawn off screen showed cards of the old size";
  }
  std::vector<Color> drawn;
  for (int y = 0; y < 1920; y += 3)
    for (int x = 0; x < 1080; x += 3) drawn.push_back(g.Pixel(x, y));
  // A renderer with nothing made yet, given all the time it needs.
  zk::render::SceneRenderer fresh(g.Sdl(), zt::SharedFonts());
  zk::render::DrawState s;
  s.time = g.GetEngine().Time().time;
  fresh.Draw(g.Scene(), s);
  EXPECT_FALSE(fresh.Pending());
  size_t i = 0, differ = 0;
  for (int y = 0; y < 1920; y += 3)
    for (int x = 0; x < 1080; x += 3) differ += g.Pixel(x, y) == drawn[i++] ? 0u : 1u;
  EXPECT_EQ(differ, 0u);
}

INSTANTIATE_TEST_SUITE_P(Cards, CardsOfANewSize, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& p) {
  return p.param ? "SpreadInAWindow" : "WholeOffScreen";
});

// The board knows the card size of its next step and the picture of the card it adds: the
// frames before it make them, and the step's first frame finds everything made, drawn as a
// renderer with all the time would; the frame after makes the following step's new card.
TEST(CardsOfANewSize, AreMadeAheadOfTheStepThatNeedsThem) {
  struct Case {
    int from;
    const char* step;
  };
  for (const Case c : {Case{53, "to 55 cards, a smaller card"}, Case{20, "to 22 cards"}}) {
    SCOPED_TRACE(c.step);
    zt::RenderedGame g;
    g.Renderer().SpreadComposing(true);
    g.ToQuestView();
    while (g.Component<MemoryController>().levelcards < c.from) g.Game().CallOperation("MemoryController", "NextStep");
    g.Frames(1);
    int frames = 0;
    do {
      g.Draw();
      ++frames;
    } while ((g.Renderer().Pending() || g.Renderer().PreparingAhead()) && frames < 300);
    ASSERT_FALSE(g.Renderer().PreparingAhead()) << "the next step's cards were never made";
    g.Game().CallOperation("MemoryController", "NextStep");
    const uint64_t ahead = g.Renderer().GroupsComposed();
    g.Frames(1);  // laid out at the step's size, and drawn
    EXPECT_EQ(g.Renderer().GroupsComposed() - ahead, 0u) << "a card was made in the step";
    EXPECT_FALSE(g.Renderer().Pending()) << "a card showed at its old size";
    const std::vector<uint32_t> drawn = g.Pixels();
    zk::render::SceneRenderer fresh(g.Sdl(), zt::SharedFonts());
    zk::render::DrawState s;
    s.time = g.GetEngine().Time().time;
    fresh.Draw(g.Scene(), s);
    EXPECT_TRUE(g.Pixels() == drawn) << "a card made ahead differs from one made when drawn";
    const uint64_t step = g.Renderer().GroupsComposed();
    g.Draw();
    EXPECT_EQ(g.Renderer().GroupsComposed() - step, 1u) << "the next step's new card, and only it";
    EXPECT_FALSE(g.Renderer().PreparingAhead()) << "a size was announced that no step takes";
  }
}

// A card that came to the board made ahead (from the hidden original) holds its picture as the
// others do: making the board at its next size decodes only the following step's new picture.
TEST(CardsOfANewSize, NeedNoPictureDecodedAgain) {
  zt::RenderedGame g;
  g.Renderer().SpreadComposing(true);
  g.ToQuestView();
  auto drawUntilMade = [&] {
    int frames = 0;
    do {
      g.Draw();
      ++frames;
    } while ((g.Renderer().Pending() || g.Renderer().PreparingAhead()) && frames < 300);
    return !g.Renderer().PreparingAhead();
  };
  while (g.Component<MemoryController>().levelcards < 52) g.Game().CallOperation("MemoryController", "NextStep");
  g.Frames(1);
  ASSERT_TRUE(drawUntilMade());
  // The step that announces the next size; its new card was made ahead.
  g.Game().CallOperation("MemoryController", "NextStep");
  const uint64_t groups = g.Renderer().GroupsComposed();
  g.Frames(1);
  ASSERT_EQ(g.Renderer().GroupsComposed(), groups) << "the step's new card was not made ahead";
  const uint64_t decodes = zk::render::DecodeCount();
  ASSERT_TRUE(drawUntilMade());
  EXPECT_GT(g.Renderer().GroupsComposed() - groups, 50u) << "the board was not made at its next size";
  EXPECT_EQ(zk::render::DecodeCount() - decodes, 1u) << "pictures on the board were decoded again";
}

TEST(Icons, AreShapesThatKeepTheirWeightInEveryLanguage) {
  zt::SharedFontsReset fonts;
  for (const char* language : {"English", "Korean", "Japanese", "Thai"}) {
    zt::RenderedGame g;
    g.Renderer().Fonts().SetLanguage(language);
    g.ToQuestView();
    g.Press("PauseButton");
    g.Frames(1);
    zk::Box box = zk::WorldBox(g.Object("PauseTitle"));
    int ink = 0, all = 0;
    zk::Vec2 a = g.ToPixels({box.Left(), box.Top()}), b = g.ToPixels({box.Right(), box.Bottom()});
    for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
      for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x, ++all)
        ink += Distance(g.Pixel(x, y), scene::look::kInk) < 40 ? 1 : 0;
    EXPECT_GT(ink, all / 16) << language << ": the pause sign is a hairline";
  }
}

TEST(Popups, DimTheScreenAndSitOnAWhitePanel) {
  zt::RenderedGame g;
  g.Frames(1);
  zk::Vec2 corner = g.ToPixels({40, 1000});
  Color open = g.Pixel(static_cast<int>(corner.x), static_cast<int>(corner.y));
  g.Press("QuitButton");
  g.Frames(1);
  Color dimmed = g.Pixel(static_cast<int>(corner.x), static_cast<int>(corner.y));
  // Black at 55 %: what is left is 45 % of the colour beneath.
  EXPECT_NEAR(dimmed.b, open.b * 0.45, 4);
  zk::Box panel = zk::WorldBox(*g.Object("PopupClose").Find("Panel"));
  zk::Vec2 inPanel = g.ToPixels({panel.Left() + 30, panel.center.y});
  EXPECT_LE(Distance(g.Pixel(static_cast<int>(inPanel.x), static_cast<int>(inPanel.y)), {255, 255, 255, 255}), 2);
}

class DimRows : public ::testing::TestWithParam<SurfaceCase> {};

TEST_P(DimRows, APopupDimsEveryRowOfTheCanvasTheLastOneToo) {
  zt::RenderedGame g(GetParam().w, GetParam().h);
  g.Frames(1);
  zk::render::Viewport v = zk::render::FitDesign(GetParam().w, GetParam().h, scene::kCanvasSize);
  std::vector<Color> before;
  if (GetParam().h - v.h <= 2) {
    EXPECT_EQ(v.h, GetParam().h) << "a bar of rounding left at the bottom";
  }
  const int column = static_cast<int>(static_cast<float>(v.x + v.w / 2) - 300 * v.scale);
  for (int y : {v.y, v.y + v.h - 1}) before.push_back(g.Pixel(column, y));
  g.Press("QuitButton");
  g.Frames(1);
  int i = 0;
  for (int y : {v.y, v.y + v.h - 1}) {
    Color now = g.Pixel(column, y);
    EXPECT_LT(Luma(now), Luma(before[static_cast<size_t>(i++)]) * 0.7) << "row " << y << " is not dimmed";
  }
}
INSTANTIATE_TEST_SUITE_P(Sizes, DimRows,
                         ::testing::Values(SurfaceCase{1080, 1920}, SurfaceCase{596, 1060}, SurfaceCase{541, 963},
                                           SurfaceCase{777, 1381}, SurfaceCase{500, 1200}, SurfaceCase{900, 700},
                                           SurfaceCase{596, 1061}, SurfaceCase{597, 1062}),
                         [](const auto& p) { return std::to_string(p.param.w) + "x" + std::to_string(p.param.h); });

// The keyboard's ring around each control of the result screen stays clear of its neighbours:
// no pixel of the ring's colour falls on another control's box.
TEST(ResultScreen, EachControlsFocusRingStaysClearOfTheOthers) {
  zt::RenderedGame g;
  g.ToQuestView();
  g.Game().Select(g.Game().AnyWrong());
  g.Frames(130);
  ASSERT_TRUE(g.Object("ResultUI").ActiveSelf());
  const char* controls[] = {"RestartButton", "ShareButton", "SaveButton", "HomeButton"};
  auto ring = [](zk::Color c) { return c.r == 255 && c.g == 214 && c.b == 90; };
  for (const char* focused : controls) {
    zk::render::DrawState state;
    state.focus = &g.Object(focused);
    g.Draw(state);
    for (const char* other : controls) {
      if (other == focused) continue;
      zk::Box box = zk::WorldBox(g.Object(other));
      zk::Vec2 a = g.ToPixels({box.Left(), box.Top()}), b = g.ToPixels({box.Right(), box.Bottom()});
      int touched = 0;
      for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
        for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) touched += ring(g.Pixel(x, y)) ? 1 : 0;
      EXPECT_EQ(touched, 0) << "the ring round " << focused << " on " << other;
    }
  }
}

}  // namespace
