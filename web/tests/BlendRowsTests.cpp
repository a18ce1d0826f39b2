// The page's blend rows (wasm SIMD) against the portable rows, byte for byte: the page must show
// the desktop's pixels. (Not against SDL's blit here: its wasm build has only its scalar blend,
// whose rounding is not the one the desktop's SDL and the game's rows share.)
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/render/Blitter.h"
#include "platform/render/DrawList.h"
#include "platform/render/Pixels.h"

namespace {

using zk::render::detail::BlendRowsPlain;
using zk::render::detail::BlendRowsWasm;

uint32_t Swapped(uint32_t p) { return (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16; }
std::vector<uint32_t> Swapped(std::vector<uint32_t> v) {
  for (uint32_t& p : v) p = Swapped(p);
  return v;
}

// Every alpha over every source value, on targets of many values and alphas.
TEST(WasmBlendRows, EveryValueIsThePortableRows) {
  constexpr int kSide = 256;
  std::vector<uint32_t> src(kSide * kSide);
  for (uint32_t a = 0; a < 256; ++a)
    for (uint32_t v = 0; v < 256; ++v) src[a * kSide + v] = a << 24 | v << 16 | (255 - v) << 8 | (v * 7 & 255);
  std::vector<uint32_t> simd(src.size()), plain(src.size());
  size_t differ = 0;
  for (uint32_t d = 0; d < 256; d += 3)
    for (uint32_t da : {0u, 1u, 128u, 254u, 255u}) {
      const uint32_t under = da << 24 | d << 16 | (d * 5 & 255) << 8 | (255 - d);
      std::fill(simd.begin(), simd.end(), under);
      plain = simd;
      BlendRowsWasm(src.data(), kSide, simd.data(), kSide, kSide, kSide);
      BlendRowsPlain(src.data(), kSide, plain.data(), kSide, kSide, kSide);
      for (size_t i = 0; i < simd.size(); ++i) differ += simd[i] != plain[i];
    }
  EXPECT_EQ(differ, 0u);
}

// Rows as the frame blends them: any width (the four-at-a-time body and its tail), any start,
// pitches wider than the rows, runs of four all clear or all opaque beside mixed ones; what lies
// around the rectangle stays as it was.
TEST(WasmBlendRows, RowsOfAnyShapeAreThePortableRows) {
  enum Alphas { Mixed, Clear, Opaque, Runs };
  struct Case {
    const char* name;
    int w, h, x;
    Alphas alphas;
  };
  const Case cases[] = {
      {"one pixel", 1, 1, 0, Mixed},      {"three, all tail", 3, 5, 1, Mixed},
      {"four", 4, 3, 0, Mixed},           {"five", 5, 4, 3, Mixed},
      {"a card's edge", 11, 9, 2, Mixed}, {"a wide row", 133, 2, 5, Mixed},
      {"all clear", 17, 6, 0, Clear},     {"all opaque", 17, 6, 1, Opaque},
      {"runs of four", 64, 7, 0, Runs},   {"runs off the grid", 63, 7, 3, Runs},
  };
  std::mt19937 rng(7);
  constexpr int kSrcPitch = 160, kDstPitch = 170, kRows = 12;
  for (const Case& c : cases) {
    std::vector<uint32_t> src(kSrcPitch * kRows);
    for (size_t i = 0; i < src.size(); ++i) {
      uint32_t a = 0;
      switch (c.alphas) {
        case Mixed: a = std::vector<uint32_t>{0, 255, 1, 128, 200, 254}[rng() % 6]; break;
        case Clear: a = 0; break;
        case Opaque: a = 255; break;
        case Runs: a = std::vector<uint32_t>{0, 255, 77}[(i / 4 + i / kSrcPitch) % 3]; break;
      }
      src[i] = a << 24 | (rng() & 0xFFFFFF);
    }
    std::vector<uint32_t> simd(kDstPitch * kRows);
    for (uint32_t& p : simd) p = static_cast<uint32_t>(rng());
    std::vector<uint32_t> plain = simd, swapped = Swapped(simd), copied = simd, copiedPlain = simd;
    const int from = kSrcPitch + c.x, at = 2 * kDstPitch + c.x + 1;
    BlendRowsWasm(src.data() + from, kSrcPitch, simd.data() + at, kDstPitch, c.w, c.h);
    BlendRowsPlain(src.data() + from, kSrcPitch, plain.data() + at, kDstPitch, c.w, c.h);
    EXPECT_EQ(simd, plain) << c.name;
    // Onto BGR pixels: the RGB result with red and blue changed places.
    zk::render::detail::BlendRowsSwapped(src.data() + from, kSrcPitch, swapped.data() + at, kDstPitch, c.w, c.h);
    EXPECT_EQ(Swapped(swapped), plain) << c.name << ", onto BGR";
    zk::render::detail::CopyRowsSwapped(src.data() + from, kSrcPitch, copied.data() + at, kDstPitch, c.w, c.h);
    for (int y = 0; y < c.h; ++y)
      std::transform(src.begin() + from + y * kSrcPitch, src.begin() + from + y * kSrcPitch + c.w,
                     copiedPlain.begin() + at + y * kDstPitch, [](uint32_t p) { return Swapped(p); });
    EXPECT_EQ(copied, copiedPlain) << c.name << ", copied onto BGR";
  }
}

// A frame drawn by the renderer's blitter onto a software renderer's own surface, RGB (the
// desktop's window) and BGR (the page's canvas): a backdrop of fills, a card with an opaque middle
// and a soft edge, a small label, some cut by a clip. Both are drawn by hand, and the same colours.
TEST(WasmBlitter, ThePagesCanvasGetsTheDesktopsPixels) {
  constexpr int kW = 300, kH = 220;
  zk::render::SurfacePtr card = zk::render::NewSurface(140, 120), label = zk::render::NewSurface(37, 11);
  std::mt19937 rng(5);
  for (int y = 0; y < card->h; ++y)
    for (int x = 0; x < card->w; ++x) {
      const int edge = std::min(std::min(x, card->w - 1 - x), std::min(y, card->h - 1 - y));
      const uint32_t a = edge >= 16 ? 255 : static_cast<uint32_t>(edge * 16);
      static_cast<uint32_t*>(card->pixels)[y * card->pitch / 4 + x] = a << 24 | (rng() & 0xFFFFFF);
    }
  for (int i = 0; i < label->w * label->h; ++i)
    static_cast<uint32_t*>(label->pixels)[i] = (rng() % 256) << 24 | (rng() & 0xFFFFFF);
  std::vector<uint32_t> drawn[2];
  size_t byHand[2] = {0, 0};
  const Uint32 formats[2] = {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGR888};
  for (int i = 0; i < 2; ++i) {
    zk::render::SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, formats[i]));
    ASSERT_NE(out, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(out.get());
    ASSERT_NE(sdl, nullptr);
    {
      zk::render::TexturePtr cardTexture = zk::render::Upload(sdl, card.get());
      zk::render::TexturePtr labelTexture = zk::render::Upload(sdl, label.get());
      ASSERT_NE(zk::render::SolidityOf(cardTexture.get()), nullptr) << "the card has an opaque middle";
      const SDL_Rect all{0, 0, kW, kH}, cut{20, 30, 200, 150};
      std::vector<zk::render::DrawOp> ops;
      for (int band = 0; band < 11; ++band)
        ops.push_back({nullptr,
                       0,
                       {0, band * 20, kW, 20},
                       all,
                       0x20104000u | static_cast<uint32_t>(band * 0x0A0B0C00) | 0xFF,
                       zk::render::DrawOp::Fill});
      ops.push_back({cardTexture.get(), 1, {13, 17, 140, 120}, all, 0xFFFFFFFF, zk::render::DrawOp::Solid});
      ops.push_back({cardTexture.get(), 1, {150, 90, 140, 120}, cut, 0xFFFFFFFF, zk::render::DrawOp::Solid});
      ops.push_back({labelTexture.get(), 2, {41, 60, 37, 11}, all, 0xFFFFFFFF, zk::render::DrawOp::Blend});
      ops.push_back({nullptr, 0, {200, 5, 90, 40}, cut, 0xF0E0D0FF, zk::render::DrawOp::Fill});
      zk::render::Blitter blitter(sdl);
      blitter.DrawsOn(out.get());
      blitter.Draw(ops, kW, kH);
      byHand[i] = blitter.DirectBlends();
      SDL_RenderFlush(sdl);
      const auto* px = static_cast<const uint32_t*>(out->pixels);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const uint32_t p = px[y * out->pitch / 4 + x] & 0x00FFFFFF;  // no alpha in either format
          drawn[i].push_back(formats[i] == SDL_PIXELFORMAT_BGR888 ? Swapped(p) : p);
        }
    }
    SDL_DestroyRenderer(sdl);
  }
  EXPECT_EQ(byHand[0], 3u);
  EXPECT_EQ(byHand[1], 3u);
  EXPECT_TRUE(drawn[0] == drawn[1]);
}

}  // namespace
