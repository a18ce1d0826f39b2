// A renderer whose output keeps its pixels redraws only where a frame differs from the last one;
// told to draw whole frames again and again (as under a full-screen overlay), it draws them into
// a layer where they differ and copies that out. Every such frame must be, byte for byte, what a
// renderer drawing everything anew draws.
#include <gtest/gtest.h>

#include <functional>

#include "Assets/Scripts/MemoryController.h"
#include "Assets/Scripts/PinchZoom.h"
#include "platform/core/Scene.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"
#include "tests/render/RenderedGame.h"

namespace {

using zk::render::DrawState;
using Pixels = std::vector<uint32_t>;

Pixels Read(const SDL_Surface* s) {
  Pixels out;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = static_cast<const uint32_t*>(s->pixels) + y * (s->pitch / 4);
    out.insert(out.end(), row, row + s->w);
  }
  return out;
}

// What a renderer with nothing made and nothing kept draws of the scene as it is now.
Pixels Fresh(zt::RenderedGame& g, DrawState s, int w = 1080, int h = 1920) {
  s.time = g.GetEngine().Time().time;
  zk::render::SurfacePtr surface = zk::render::NewSurface(w, h);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface.get());
  {
    zk::render::SceneRenderer r(sdl, zt::SharedFonts());
    do r.Draw(g.Scene(), s);
    while (r.Pending());
  }
  SDL_DestroyRenderer(sdl);
  return Read(surface.get());
}

size_t Differ(const Pixels& a, const Pixels& b) {
  if (a.size() != b.size()) return std::max(a.size(), b.size());
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

double Share(const std::vector<SDL_Rect>& rects) {
  double px = 0;
  for (const SDL_Rect& r : rects) px += static_cast<double>(r.w) * r.h;
  return px / (1080.0 * 1920.0);
}

// The game drawn by a renderer that keeps its output's pixels, or is told to draw every frame whole.
struct Kept : zt::RenderedGame {
  explicit Kept(bool keep = true) : whole(!keep) {
    Renderer().KeepPixels(true);
    Renderer().SpreadComposing(true);
    GetEngine().renderHook = [this] { Frame({}); };
  }
  void Frame(const DrawState& s) {
    if (whole) Renderer().Invalidate();
    Draw(s);
  }
  void DrawAll(const DrawState& s) {
    int frames = 0;
    do Frame(s);
    while (Renderer().Pending() && ++frames < 300);
  }
  bool whole;
};

void SetTexts(zk::SceneObject& node, const std::string& text) {
  if (auto* t = node.GetComponent<zk::Text>()) t->text = text;
  for (int i = 0; i < node.ChildCount(); ++i) SetTexts(*node.Child(i), text);
}

zk::SceneObject* Card(zt::RenderedGame& g, size_t i) { return g.Game().QuestCards().at(i); }

void Typing(zt::RenderedGame& g, DrawState&) { g.Component<zk::TextInput>().focused = true; }

void ToBoard(zt::RenderedGame& g, int levelcards) {
  g.ToQuestView();
  while (g.Component<MemoryController>().levelcards < levelcards)
    g.Game().CallOperation("MemoryController", "NextStep");
  g.Frames(60);
}

struct Change {
  const char* name;
  std::function<void(zt::RenderedGame&, DrawState&)> reach;   // drawn whole, then drawn again
  std::function<void(zt::RenderedGame&, DrawState&)> change;  // what the next frame shows
  double most;  // of the output, what the first frame after the change may redraw
};

const char* ModeName(bool keep) { return keep ? "kept" : "whole"; }

class KeptPixels : public ::testing::TestWithParam<std::tuple<bool, Change>> {};

TEST_P(KeptPixels, AFrameDrawnOverTheLastIsTheFrameDrawnAnew) {
  const auto& [keep, c] = GetParam();
  zt::SharedFontsReset fonts;
  Kept g(keep);
  DrawState s;
  c.reach(g, s);
  g.DrawAll(s);
  for (int i = 0; i < 30 && !g.Renderer().FromLayer(); ++i) g.Frame(s);
  ASSERT_EQ(Differ(g.Pixels(), Fresh(g, s)), 0u) << "before the change";
  if (!keep) {
    EXPECT_TRUE(g.Renderer().FromLayer()) << "a run of whole frames is drawn through a layer";
  }
  Pixels before = g.Pixels();
  c.change(g, s);
  g.Frame(s);
  std::vector<SDL_Rect> first = g.Renderer().Damage();
  // Cards still to compose show their last picture for a frame or two: then it is no fresh frame.
  if (!g.Renderer().Pending()) {
    EXPECT_EQ(Differ(g.Pixels(), Fresh(g, s)), 0u) << "the first frame after the change";
  }
  g.DrawAll(s);
  g.Frame(s);
  Pixels after = g.Pixels();
  EXPECT_EQ(Differ(after, Fresh(g, s)), 0u);
  EXPECT_GT(Differ(before, after), 0u) << "the change shows nothing: the case tests nothing";
  if (keep) {
    EXPECT_LE(Share(first), c.most) << first.size() << " places";
  }
}

const Change kChanges[] = {
    Change{"the caret blinks off", Typing, [](zt::RenderedGame&, DrawState& s) { s.caretOn = false; }, 0.01},
    Change{"the caret blinks on", [](zt::RenderedGame& g, DrawState& s) { Typing(g, s), s.caretOn = false; },
           [](zt::RenderedGame&, DrawState& s) { s.caretOn = true; }, 0.01},
    Change{"a letter is typed", Typing,
           [](zt::RenderedGame& g, DrawState&) { g.Component<zk::TextInput>().SetText("Ann"); }, 0.05},
    Change{"a long name scrolls in its box",
           [](zt::RenderedGame& g, DrawState& s) {
             Typing(g, s);
             g.Component<zk::TextInput>().SetText("Maximiliana Wolkenstein-Ha");
           },
           [](zt::RenderedGame& g, DrawState&) {
             g.Component<zk::TextInput>().SetText("Maximiliana Wolkenstein-Hardenberg");
           },
           0.05},
    Change{"a held button", [](zt::RenderedGame&, DrawState&) {},
           [](zt::RenderedGame& g, DrawState& s) { s.pressed = &g.Object("StartButton"); }, 0.1},
    Change{"the zoomed screen's caret blinks",
           [](zt::RenderedGame& g, DrawState& s) {
             g.Component<PinchZoom>().camera->orthographicSize = 4;
             Typing(g, s);
           },
           [](zt::RenderedGame&, DrawState& s) { s.caretOn = false; }, 1},
    Change{"the zoom changes", [](zt::RenderedGame&, DrawState&) {},
           [](zt::RenderedGame& g, DrawState&) { g.Component<PinchZoom>().camera->orthographicSize = 4.5f; }, 1},
    Change{"the fonts' language changes",
           [](zt::RenderedGame& g, DrawState&) {
             zt::SharedFonts()->SetLanguage("English");
             SetTexts(g.Object("StartButton"), "直骨");
           },
           [](zt::RenderedGame&, DrawState&) { zt::SharedFonts()->SetLanguage("Japanese"); }, 1},
    Change{"the keyboard moves between cards",
           [](zt::RenderedGame& g, DrawState& s) {
             ToBoard(g, 20);
             s.focus = Card(g, 3);
           },
           [](zt::RenderedGame& g, DrawState& s) { s.focus = Card(g, 4); }, 0.1},
    Change{"a held card", [](zt::RenderedGame& g, DrawState&) { ToBoard(g, 20); },
           [](zt::RenderedGame& g, DrawState& s) { s.pressed = Card(g, 5); }, 0.1},
    Change{"a card shows another picture", [](zt::RenderedGame& g, DrawState&) { ToBoard(g, 20); },
           [](zt::RenderedGame& g, DrawState&) {
             std::swap(zt::CardPicture(*Card(g, 2))->sprite, zt::CardPicture(*Card(g, 9))->sprite);
           },
           0.1},
    Change{"the next step", [](zt::RenderedGame& g, DrawState&) { ToBoard(g, 20); },
           [](zt::RenderedGame& g, DrawState&) {
             g.Game().CallOperation("MemoryController", "NextStep");
             g.Frames(60);
           },
           1},
    Change{"the card size changes", [](zt::RenderedGame& g, DrawState&) { ToBoard(g, 53); },
           [](zt::RenderedGame& g, DrawState&) {
             g.Game().CallOperation("MemoryController", "NextStep");
             g.Frames(1);
           },
           1},
    Change{"a popup opens", [](zt::RenderedGame& g, DrawState&) { ToBoard(g, 8); },
           [](zt::RenderedGame& g, DrawState&) {
             g.Press("PauseButton");
             g.Frames(40);
           },
           1}};

INSTANTIATE_TEST_SUITE_P(Scenes, KeptPixels, ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(kChanges)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, Change>>& p) {
                           std::string name =
                               std::string(ModeName(std::get<0>(p.param))) + "_" + std::get<1>(p.param).name;
                           for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

TEST(KeptPixels, NothingChangedDrawsNothing) {
  Kept g;
  g.ToQuestView();
  g.DrawAll({});
  g.Draw();
  EXPECT_TRUE(g.Renderer().Damage().empty());
  EXPECT_EQ(Differ(g.Pixels(), Fresh(g, {})), 0u);
}

// A card's motion, frame by frame, as the window draws it, until the board rests again.
struct Motion {
  const char* name;
  std::function<void(zt::RenderedGame&)> start;
};

class KeptMotion : public ::testing::TestWithParam<std::tuple<bool, Motion>> {};

TEST_P(KeptMotion, EveryFrameIsTheFrameDrawnAnew) {
  const auto& [keep, motion] = GetParam();
  Kept g(keep);
  ToBoard(g, 12);
  g.DrawAll({});
  motion.start(g);
  Pixels first = g.Pixels();
  // Beside it, a renderer that keeps nothing and draws every frame whole (a fresh one per frame
  // would compose every card again, 45 times); a fresh one at the end.
  struct Whole {
    zk::render::SurfacePtr surface = zk::render::NewSurface(1080, 1920);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface.get());
    std::unique_ptr<zk::render::SceneRenderer> renderer =
        std::make_unique<zk::render::SceneRenderer>(sdl, zt::SharedFonts());
    ~Whole() {
      renderer.reset();
      SDL_DestroyRenderer(sdl);
    }
  } whole;
  size_t moved = 0;
  for (int frame = 0; frame < 45; ++frame) {
    g.Frames(1);
    Pixels now = g.Pixels();
    moved += Differ(now, first) > 0;
    DrawState s;
    s.time = g.GetEngine().Time().time;
    whole.renderer->Draw(g.Scene(), s);
    ASSERT_EQ(Differ(now, Read(whole.surface.get())), 0u) << "frame " << frame;
  }
  EXPECT_EQ(Differ(g.Pixels(), Fresh(g, {})), 0u) << "at rest";
  EXPECT_GT(moved, 10u) << "nothing moved";
}

const Motion kMotions[] = {Motion{"right", [](zt::RenderedGame& g) { g.Game().Select(g.Game().Newest()); }},
                           Motion{"wrong", [](zt::RenderedGame& g) { g.Game().Select(g.Game().AnyWrong()); }}};

INSTANTIATE_TEST_SUITE_P(Clips, KeptMotion, ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(kMotions)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, Motion>>& p) {
                           return std::string(ModeName(std::get<0>(p.param))) + "_" + std::get<1>(p.param).name;
                         });

// The output is another size from one frame to the next (a window resized and back), or its
// pixels were drawn over: the renderer draws it whole.
TEST(KeptPixels, AnOutputOfAnotherSizeOrDrawnOverIsDrawnWhole) {
  Kept g;
  g.DrawAll({});
  SDL_Texture* smaller = SDL_CreateTexture(g.Sdl(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 720, 1280);
  ASSERT_TRUE(smaller);
  ASSERT_EQ(SDL_SetRenderTarget(g.Sdl(), smaller), 0);
  g.DrawAll({});
  ASSERT_EQ(g.Renderer().Damage().size(), 1u);
  EXPECT_EQ(g.Renderer().Damage()[0].w, 720);
  Pixels read(720 * 1280);
  ASSERT_EQ(SDL_RenderReadPixels(g.Sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, read.data(), 720 * 4), 0);
  EXPECT_EQ(Differ(read, Fresh(g, {}, 720, 1280)), 0u) << "the smaller output";
  SDL_SetRenderTarget(g.Sdl(), nullptr);
  SDL_DestroyTexture(smaller);
  g.DrawAll({});
  EXPECT_EQ(Differ(g.Pixels(), Fresh(g, {})), 0u) << "the first size again";

  SDL_SetRenderDrawColor(g.Sdl(), 255, 0, 255, 255);
  SDL_RenderClear(g.Sdl());
  g.Renderer().Invalidate();
  g.Draw();
  EXPECT_EQ(Differ(g.Pixels(), Fresh(g, {})), 0u) << "drawn over";
}

}  // namespace
