// The page's blend rows (wasm SIMD) against the portable rows, byte for byte: the page must show
// the desktop's pixels. (Not against SDL's blit here: its wasm build has only its scalar blend,
// whose rounding is not the one the desktop's SDL and the game's rows share.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/render/Pixels.h"

namespace {

using zk::render::detail::BlendRowsPlain;
using zk::render::detail::BlendRowsWasm;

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
    std::vector<uint32_t> plain = simd;
    const int at = 2 * kDstPitch + c.x + 1;
    BlendRowsWasm(src.data() + kSrcPitch + c.x, kSrcPitch, simd.data() + at, kDstPitch, c.w, c.h);
    BlendRowsPlain(src.data() + kSrcPitch + c.x, kSrcPitch, plain.data() + at, kDstPitch, c.w, c.h);
    EXPECT_EQ(simd, plain) << c.name;
  }
}

}  // namespace
