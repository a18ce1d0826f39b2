// Blended copies done by hand on a software renderer's surface give SDL's own pixels, bit for bit.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Assets/Scripts/MemoryController.h"
#include "platform/render/Blitter.h"
#include "platform/render/Pixels.h"
#include "platform/ui/TextInput.h"
#include "tests/render/RenderedGame.h"

namespace {

using zk::render::SurfacePtr;

SurfacePtr Surface(int w, int h, Uint32 format) {
  return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
}
uint32_t* Px(const SurfacePtr& s) { return static_cast<uint32_t*>(s->pixels); }

// Each way BlendRows can go on this processor, and the one it picks.
struct Way {
  const char* name;
  void (*blend)(const uint32_t*, int, uint32_t*, int, int, int);
};
std::vector<Way> Ways() {
  std::vector<Way> ways{{"chosen", zk::render::BlendRows}, {"plain", zk::render::detail::BlendRowsPlain}};
#if defined(__x86_64__)
  ways.push_back({"sse2", zk::render::detail::BlendRowsSse2});
  if (zk::render::detail::HasAvx2()) ways.push_back({"avx2", zk::render::detail::BlendRowsAvx2});
#endif
  return ways;
}

// Every alpha over every source value, on targets of many values and alphas: windows are RGB888
// (their top byte is written all the same), pictures and captures ARGB8888.
TEST(DirectBlend, BlendRowsIsSdlsBlendOnEveryValue) {
  for (const Way& way : Ways())
    for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
      SurfacePtr src = Surface(256, 256, SDL_PIXELFORMAT_ARGB8888);
      SurfacePtr bySdl = Surface(256, 256, format), byHand = Surface(256, 256, format);
      SDL_SetSurfaceBlendMode(src.get(), SDL_BLENDMODE_BLEND);
      for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t v = 0; v < 256; ++v) Px(src)[a * 256 + v] = a << 24 | v << 16 | (255 - v) << 8 | (v * 7 & 255);
      size_t differ = 0;
      for (uint32_t d = 0; d < 256; d += 3)
        for (uint32_t da : {0u, 1u, 128u, 254u, 255u}) {
          uint32_t under = da << 24 | d << 16 | (d * 5 & 255) << 8 | (255 - d);
          for (int i = 0; i < 256 * 256; ++i) Px(bySdl)[i] = Px(byHand)[i] = under;
          ASSERT_EQ(SDL_BlitSurface(src.get(), nullptr, bySdl.get(), nullptr), 0);
          way.blend(Px(src), src->pitch / 4, Px(byHand), byHand->pitch / 4, 256, 256);
          for (int i = 0; i < 256 * 256; ++i) differ += Px(bySdl)[i] != Px(byHand)[i];
        }
      EXPECT_EQ(differ, 0u) << way.name << " on " << SDL_GetPixelFormatName(format);
    }
}

// Rows of any width from any place: the four-at-a-time body, its tail, and what lies around the
// rectangle left as it was.
TEST(DirectBlend, BlendRowsKeepsToItsRectangle) {
  std::mt19937 rng(11);
  SurfacePtr src = Surface(40, 9, SDL_PIXELFORMAT_ARGB8888);
  for (int i = 0; i < 40 * 9; ++i) {
    uint32_t a = std::vector<uint32_t>{0, 255, 1, 128, 200}[rng() % 5];
    Px(src)[i] = a << 24 | (rng() & 0xFFFFFF);
  }
  SDL_SetSurfaceBlendMode(src.get(), SDL_BLENDMODE_BLEND);
  for (const Way& way : Ways())
    for (int w : {1, 3, 4, 5, 8, 9, 11, 17, 25}) {
      for (int x : {0, 1, 3, 6}) {
        SurfacePtr bySdl = Surface(64, 16, SDL_PIXELFORMAT_ARGB8888),
                   byHand = Surface(64, 16, SDL_PIXELFORMAT_ARGB8888);
        for (int i = 0; i < 64 * 16; ++i) Px(bySdl)[i] = Px(byHand)[i] = 0xFF000000u | (rng() & 0xFFFFFF);
        SDL_Rect from{x, 1, w, 7}, to{x + 2, 4, w, 7};
        ASSERT_EQ(SDL_BlitSurface(src.get(), &from, bySdl.get(), &to), 0);
        way.blend(Px(src) + 40 + x, 40, Px(byHand) + 4 * 64 + x + 2, 64, w, 7);
        EXPECT_TRUE(std::equal(Px(bySdl), Px(bySdl) + 64 * 16, Px(byHand)))
            << way.name << ": " << w << " wide from " << x;
      }
    }
}

// The game's own frames, drawn by hand and by SDL. A clipped text (a long name in its box), a
// board of cards and their shadows, and the result's panel all go through the hand-made copies.
struct Screen {
  const char* name;
  std::function<void(zt::RenderedGame&)> reach;
};

void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

class DirectFrames : public ::testing::TestWithParam<Screen> {};

TEST_P(DirectFrames, AreTheFramesSdlDraws) {
  std::vector<uint32_t> frames[2];
  size_t direct[2] = {0, 0};
  for (bool byHand : {true, false}) {
    zt::RenderedGame g;
    g.Renderer().BlendsDirect(byHand);
    GetParam().reach(g);
    g.Draw();
    frames[byHand] = g.Pixels();
    direct[byHand] = g.Renderer().DirectBlends();
  }
  EXPECT_GT(direct[true], 0u) << "nothing was blended by hand";
  EXPECT_EQ(direct[false], 0u);
  EXPECT_TRUE(frames[true] == frames[false]);
}

void ToBoard(zt::RenderedGame& g, int levelcards) {
  g.ToQuestView();
  while (g.Component<MemoryController>().levelcards < levelcards)
    g.Game().CallOperation("MemoryController", "NextStep");
  g.Frames(60);
}

const Screen kScreens[] = {
    {"main", [](zt::RenderedGame& g) { g.Frames(120); }},
    {"long_name",
     [](zt::RenderedGame& g) {
       g.Frames(120);
       auto& input = g.Component<zk::TextInput>();
       input.focused = true;
       input.textComponent.Get()->text = "A name far too long for the box it is typed in";
       g.Frames(2);
     }},
    {"board_20", [](zt::RenderedGame& g) { ToBoard(g, 20); }},
    {"board_104", [](zt::RenderedGame& g) { ToBoard(g, 104); }},
    {"result",
     [](zt::RenderedGame& g) {
       ToBoard(g, 3);
       g.Game().Select(g.Game().AnyWrong());
       g.Frames(300);
     }},
};

INSTANTIATE_TEST_SUITE_P(Screens, DirectFrames, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& p) { return std::string(p.param.name); });

// A part of the output drawn alone (what an off-screen read takes) has the pixels the whole
// drawing has there: a scaled copy cut by the part's edge, a panel copied inside and blended at
// its edges, a clear inside skipped, a text blended. Bands of every kind of edge.
TEST(DirectBlend, APartDrawnAloneIsTheWholeDrawingThere) {
  constexpr int kW = 300, kH = 200;
  std::mt19937 rng(5);
  auto picture = [&](int w, int h, auto alpha) {
    SurfacePtr s = zk::render::NewSurface(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) Px(s)[y * s->pitch / 4 + x] = alpha(x, y, w, h) << 24 | (rng() & 0xFFFFFF);
    return s;
  };
  auto edgeOnly = [](int x, int y, int w, int h, uint32_t inside) {
    bool edge = x < 6 || y < 6 || x >= w - 6 || y >= h - 6;
    return edge ? static_cast<uint32_t>((x * 37 + y * 11) % 256) : inside;
  };
  SurfacePtr pics[] = {
      picture(7, 5, [](int x, int y, int, int) { return static_cast<uint32_t>(x * 40 + y * 9) % 256; }),
      // Panels wide enough to be copied inside rather than blended whole.
      picture(146, 90, [&](int x, int y, int w, int h) { return edgeOnly(x, y, w, h, 255); }),
      picture(140, 80, [&](int x, int y, int w, int h) { return edgeOnly(x, y, w, h, 0); }),
      picture(60, 20, [](int x, int y, int, int) { return static_cast<uint32_t>(x * y * 13) % 256; })};
  auto draw = [&](const SDL_Rect* part) {
    SurfacePtr out = zk::render::NewSurface(kW, kH);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(out.get());
    std::vector<zk::render::TexturePtr> textures;
    for (SurfacePtr& p : pics) textures.push_back(zk::render::Upload(sdl, p.get()));
    auto op = [&](int i, SDL_Rect dst, zk::render::DrawOp::How how, bool scaled) {
      zk::render::DrawOp o;
      o.texture = textures[static_cast<size_t>(i)].get();
      o.id = static_cast<uint64_t>(i + 1);
      o.dst = dst;
      o.clip = {0, 0, kW, kH};
      o.color = 0xFFFFFFFF;
      o.how = how;
      o.scaled = scaled;
      return o;
    };
    zk::render::DrawOp fill;
    fill.how = zk::render::DrawOp::Fill;
    fill.dst = fill.clip = {0, 0, kW, kH};
    fill.color = 0x203040FF;
    using How = zk::render::DrawOp::How;
    std::vector<zk::render::DrawOp> ops{
        fill, op(0, {13, 17, 173, 119}, How::Blend, true), op(1, {150, 40, 146, 90}, How::Solid, false),
        op(2, {20, 100, 140, 80}, How::Solid, false), op(3, {200, 150, 60, 20}, How::Blend, false)};
    zk::render::Blitter blitter(sdl);
    blitter.DrawsOn(out.get());
    blitter.Draw(ops, kW, kH, part);
    SDL_RenderFlush(sdl);
    std::vector<uint32_t> pixels(Px(out), Px(out) + kW * kH);
    textures.clear();
    SDL_DestroyRenderer(sdl);
    return pixels;
  };
  const std::vector<uint32_t> whole = draw(nullptr);
  for (SDL_Rect part : {SDL_Rect{0, 60, kW, 51}, SDL_Rect{71, 0, 97, kH}, SDL_Rect{160, 45, 101, 133},
                        SDL_Rect{0, 120, kW, kH - 120}}) {
    const std::vector<uint32_t> alone = draw(&part);
    size_t differ = 0;
    for (int y = part.y; y < part.y + part.h; ++y)
      for (int x = part.x; x < part.x + part.w; ++x)
        differ += alone[static_cast<size_t>(y * kW + x)] != whole[static_cast<size_t>(y * kW + x)];
    EXPECT_EQ(differ, 0u) << part.x << "," << part.y << " " << part.w << "x" << part.h;
  }
}

}  // namespace
