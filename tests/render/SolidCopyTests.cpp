// The renderer's piecewise copy of large textures gives the very pixels of one blended copy.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/render/Pixels.h"
#include "platform/render/Shapes.h"

namespace {

using zk::render::SurfacePtr;

// A 700 by 600 picture of opaque noise with a software renderer that draws straight into its
// memory, so results are read back from the surface itself. The same seed gives the same noise.
// The renderer is made from the surface, so the surface must stay declared first.
struct Canvas {
  SurfacePtr surface = zk::render::NewSurface(700, 600);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface.get());
  explicit Canvas(unsigned seed) {
    std::mt19937 rng(seed);
    auto* px = static_cast<uint32_t*>(surface->pixels);
    // One running index covers all rows, which relies on the pitch being exactly the width times
    // four bytes.
    for (int i = 0; i < surface->w * surface->h; ++i) px[i] = 0xFF000000u | (rng() & 0xFFFFFFu);
  }
  // This body runs before the members are released, so the renderer goes while its surface still
  // exists.
  ~Canvas() { SDL_DestroyRenderer(sdl); }
  std::vector<uint32_t> Pixels() const {
    auto* px = static_cast<const uint32_t*>(surface->pixels);
    return {px, px + surface->w * surface->h};
  }
};

TEST(SolidCopy, SameAsOneBlendedCopy) {
  struct Case {
    const char* name;
    SurfacePtr (*make)();
    bool pieces;  // the texture has a middle worth copying apart
  };
  const Case cases[] = {
      {"rounded panel",
       [] {
         return zk::render::DrawShape({400, 300, 40, {90, 190, 100, 255}, {90, 190, 100, 255}, {}, 0});
       },
       true},
      {"gradient",
       [] {
         return zk::render::DrawShape({300, 400, 60, {36, 26, 94, 255}, {108, 58, 160, 255}, {}, 0});
       },
       true},
      {"ring",
       [] {
         // The fill has alpha 0, so the middle changes nothing when blended; such a middle counts
         // as worth splitting too.
         return zk::render::DrawShape({300, 300, 50, {0, 0, 0, 0}, {0, 0, 0, 0}, zk::Color{255, 255, 255, 255}, 6});
       },
       true},
      {"see-through",
       [] {
         return zk::render::DrawShape({300, 200, 30, {0, 0, 0, 140}, {0, 0, 0, 140}, {}, 0});
       },
       false},
      {"shadow with a hole",
       [] {
         return zk::render::DrawShadow(360, 280, 40, 24, {0, 0, 0, 90}, true, {0, 12});
       },
       true},
      {"shadow",
       [] {
         return zk::render::DrawShadow(360, 280, 40, 24, {0, 0, 0, 90});
       },
       false},
      {"small",
       [] {
         // Opaque like the first panel, but expected to be refused: an opaque fill alone does not
         // earn a split.
         return zk::render::DrawShape({60, 60, 10, {255, 255, 255, 255}, {255, 255, 255, 255}, {}, 0});
       },
       false},
  };
  for (const Case& c : cases) {
    SurfacePtr shape = c.make();
    ASSERT_TRUE(shape) << c.name;
    // Inside, half out of the canvas, and under a clip rectangle.
    for (SDL_Rect at : {SDL_Rect{100, 80, shape->w, shape->h}, SDL_Rect{-shape->w / 2, 400, shape->w, shape->h}}) {
      for (bool clip : {false, true}) {
        Canvas whole(7), pieces(7);
        // Spans x 50 to 550 and y 50 to 470, so the gradient, drawn from y 80 to 480, loses its
        // last 10 rows.
        SDL_Rect clipRect{50, 50, 500, 420};
        for (Canvas* cv : {&whole, &pieces}) SDL_RenderSetClipRect(cv->sdl, clip ? &clipRect : nullptr);
        // A texture belongs to one renderer, hence an upload for each canvas. Declared after the
        // canvases, both textures are freed before their renderers.
        zk::render::TexturePtr a = zk::render::Upload(whole.sdl, shape.get());
        zk::render::TexturePtr b = zk::render::Upload(pieces.sdl, shape.get());
        SDL_RenderCopy(whole.sdl, a.get(), nullptr, &at);
        bool split = zk::render::CopySolid(pieces.sdl, b.get(), at);
        EXPECT_EQ(split, c.pieces) << c.name;
        // A refusal must leave the canvas untouched, or this fallback would blend a see-through
        // shape twice and the pixels would differ.
        if (!split) SDL_RenderCopy(pieces.sdl, b.get(), nullptr, &at);
        EXPECT_TRUE(whole.Pixels() == pieces.Pixels())
            << c.name << " at " << at.x << "," << at.y << (clip ? " clipped" : "");
      }
    }
  }
}

TEST(SolidCopy, OnlyAnUnscaledCopyIsSplit) {
  Canvas cv(1);
  SurfacePtr shape = zk::render::DrawShape({400, 300, 40, {90, 190, 100, 255}, {90, 190, 100, 255}, {}, 0});
  zk::render::TexturePtr t = zk::render::Upload(cv.sdl, shape.get());
  SDL_Rect scaled{0, 0, 200, 150};
  // Half the texture's 400 by 300 size, so it is refused; the checks below show that the texture
  // itself is known to be opaque, leaving the scale as the difference from the rounded panel
  // above.
  EXPECT_FALSE(zk::render::CopySolid(cv.sdl, t.get(), scaled));
  ASSERT_NE(zk::render::SolidityOf(t.get()), nullptr);
  EXPECT_TRUE(zk::render::SolidityOf(t.get())->opaque);
}

}  // namespace
