// A picture scaled to a card's size: every way the processor can take gives the plain way's
// pixels, bit for bit, and the filter keeps colours where they are and out of clear pixels.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/render/Pixels.h"

namespace {

using zk::render::SurfacePtr;
using Resampler = SurfacePtr (*)(const uint8_t*, int, int, int, int);

struct Way {
  const char* name;
  Resampler resample;
};
// "chosen" is in the list on every platform, so the tests always have a way to run. SSE2 belongs
// to every x86-64 processor and needs no check; the AVX2 way is listed only where the processor
// has it, since its instructions would stop the test elsewhere.
std::vector<Way> Ways() {
  std::vector<Way> ways{{"chosen", zk::render::ResampleRgba}};
#if defined(__x86_64__)
  ways.push_back({"sse2", zk::render::detail::ResampleRgbaSse2});
  if (zk::render::detail::HasAvx2()) ways.push_back({"avx2", zk::render::detail::ResampleRgbaAvx2});
#endif
  return ways;
}

// The pitch counts bytes and may include padding after a row, so it is divided by 4 to step in
// whole pixels; the width would not do.
uint32_t At(const SurfacePtr& s, int x, int y) { return static_cast<const uint32_t*>(s->pixels)[y * s->pitch / 4 + x]; }

struct Case {
  const char* what;
  int w, h, dstW, dstH;
  int alpha;  // -1: every alpha at random; else this one alpha, and 0 in a border of clear pixels
};

TEST(Resample, EveryWayGivesThePlainWaysPixels) {
  const Case cases[] = {
      {"a picture to a card of the largest board", 128, 128, 70, 70, -1},
      {"a picture to a card of the first board", 128, 128, 301, 301, -1},
      {"odd sizes, wider than tall", 97, 33, 13, 41, -1},
      {"one pixel to many and back", 1, 1, 9, 3, -1},
      {"to one pixel", 57, 80, 1, 1, -1},
      {"an opaque square in clear pixels", 64, 64, 23, 23, 255},
  };
  // A fixed seed gives the same bytes on every run. The cases share one generator, so adding or
  // reordering cases changes the bytes of those after.
  std::mt19937 rng(7);
  for (const Case& c : cases) {
    std::vector<uint8_t> rgba(static_cast<size_t>(c.w) * static_cast<size_t>(c.h) * 4);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(c.w) + static_cast<size_t>(x)) * 4];
        for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(rng());
        // Clear outside the middle half each way: at 64 by 64, x and y from 16 to 47 are opaque.
        // The clear pixels keep random colours, so a way that lets them leak differs from the
        // plain one.
        bool border = x < c.w / 4 || y < c.h / 4 || x >= c.w * 3 / 4 || y >= c.h * 3 / 4;
        p[3] = c.alpha < 0 ? static_cast<uint8_t>(rng()) : border ? 0 : static_cast<uint8_t>(c.alpha);
      }
    SurfacePtr plain = zk::render::detail::ResampleRgbaPlain(rgba.data(), c.w, c.h, c.dstW, c.dstH);
    ASSERT_TRUE(plain);
    for (const Way& way : Ways()) {
      SCOPED_TRACE(std::string(c.what) + ", " + way.name);
      SurfacePtr out = way.resample(rgba.data(), c.w, c.h, c.dstW, c.dstH);
      ASSERT_TRUE(out);
      ASSERT_EQ(out->w, c.dstW);
      ASSERT_EQ(out->h, c.dstH);
      int differ = 0;
      for (int y = 0; y < c.dstH; ++y)
        for (int x = 0; x < c.dstW; ++x) differ += At(out, x, y) != At(plain, x, y);
      EXPECT_EQ(differ, 0);
    }
  }
}

TEST(Resample, AFlatColourStaysItselfAndClearPixelsLendNoColour) {
  // Opaque orange on the left half, clear green (never to be seen) on the right.
  const int w = 40, h = 40;
  std::vector<uint8_t> rgba;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t orange[4] = {250, 120, 10, 255}, clear[4] = {0, 255, 0, 0};
      rgba.insert(rgba.end(), x < w / 2 ? orange : clear, (x < w / 2 ? orange : clear) + 4);
    }
  for (const Way& way : Ways()) {
    SCOPED_TRACE(way.name);
    for (int size : {7, 17, 90}) {
      SurfacePtr out = way.resample(rgba.data(), w, h, size, size);
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
          uint32_t p = At(out, x, y), a = p >> 24;
          SCOPED_TRACE(std::to_string(size) + ": " + std::to_string(x) + "," + std::to_string(y));
          if (a > 0) {
            // 0xFA780A is 250, 120, 10. Half-clear pixels at the seam must match exactly too: only
            // their alpha may fall, with no green mixed in.
            ASSERT_EQ(p & 0xFFFFFF, 0xFA780Au);
          }
          // The columns around the seam may blend, so their alpha is left unchecked: at size 17, x
          // below 6 must be opaque and x above 10 clear.
          if (x < size / 2 - 2) {
            ASSERT_EQ(a, 255u);
          }
          if (x > size / 2 + 2) {
            ASSERT_EQ(a, 0u);
          }
        }
    }
  }
}

}  // namespace
