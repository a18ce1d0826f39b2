// BlendRows for the browser build, in wasm SIMD: the SSE2 way's arithmetic lane for lane, so the
// page's pixels are the desktop's. Compiled only where -msimd128 is on.
#include <wasm_simd128.h>

#include "platform/render/Pixels.h"

namespace zk::render::detail {

namespace {

// 16-bit lanes B G R A of two pixels: colour lanes weighted by a, the alpha lane by 255.
v128_t Weigh(v128_t s16, v128_t d16, v128_t a16) {
  const v128_t ff = wasm_i16x8_const_splat(255);
  const v128_t alphaLane = wasm_i16x8_const(0, 0, 0, 255, 0, 0, 0, 255);
  const v128_t f = wasm_v128_or(a16, alphaLane);
  return wasm_i16x8_add(wasm_u16x8_shr(wasm_i16x8_mul(s16, f), 8),
                        wasm_u16x8_shr(wasm_i16x8_mul(d16, wasm_i16x8_sub(ff, a16)), 8));
}

// Red and blue change places in each of four pixels.
v128_t Swap(v128_t p) { return wasm_i8x16_shuffle(p, p, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15); }

uint32_t Swap(uint32_t p) { return (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16; }

template <bool swap>
void Blend(const uint32_t* src, int srcPitchPx, uint32_t* dst, int dstPitchPx, int w, int h) {
  const v128_t zero = wasm_i32x4_const_splat(0), full = wasm_i32x4_const_splat(255);
  for (int y = 0; y < h; ++y, src += srcPitchPx, dst += dstPitchPx) {
    int x = 0;
    for (; x + 4 <= w; x += 4) {
      v128_t s = wasm_v128_load(src + x);
      if constexpr (swap) s = Swap(s);
      const v128_t a = wasm_u32x4_shr(s, 24);
      const v128_t clear = wasm_i32x4_eq(a, zero), opaque = wasm_i32x4_eq(a, full);
      if (wasm_i32x4_all_true(clear)) continue;
      if (wasm_i32x4_all_true(opaque)) {
        wasm_v128_store(dst + x, s);
        continue;
      }
      const v128_t d = wasm_v128_load(dst + x);
      // Each pixel's alpha byte into its four 16-bit lanes (index 16 is a zero byte).
      const v128_t aLo = wasm_i8x16_shuffle(s, zero, 3, 16, 3, 16, 3, 16, 3, 16, 7, 16, 7, 16, 7, 16, 7, 16);
      const v128_t aHi = wasm_i8x16_shuffle(s, zero, 11, 16, 11, 16, 11, 16, 11, 16, 15, 16, 15, 16, 15, 16, 15, 16);
      v128_t o = wasm_u8x16_narrow_i16x8(Weigh(wasm_u16x8_extend_low_u8x16(s), wasm_u16x8_extend_low_u8x16(d), aLo),
                                         Weigh(wasm_u16x8_extend_high_u8x16(s), wasm_u16x8_extend_high_u8x16(d), aHi));
      o = wasm_v128_bitselect(s, o, opaque);
      o = wasm_v128_bitselect(d, o, clear);
      wasm_v128_store(dst + x, o);
    }
    for (; x < w; ++x) {
      const uint32_t s = swap ? Swap(src[x]) : src[x];
      BlendRowsPlain(&s, 0, dst + x, 0, 1, 1);
    }
  }
}

}  // namespace

void BlendRowsWasm(const uint32_t* src, int srcPitchPx, uint32_t* dst, int dstPitchPx, int w, int h) {
  Blend<false>(src, srcPitchPx, dst, dstPitchPx, w, h);
}

void BlendRowsSwapped(const uint32_t* src, int srcPitchPx, uint32_t* dst, int dstPitchPx, int w, int h) {
  Blend<true>(src, srcPitchPx, dst, dstPitchPx, w, h);
}

void CopyRowsSwapped(const uint32_t* src, int srcPitchPx, uint32_t* dst, int dstPitchPx, int w, int h) {
  for (int y = 0; y < h; ++y, src += srcPitchPx, dst += dstPitchPx) {
    int x = 0;
    for (; x + 4 <= w; x += 4) wasm_v128_store(dst + x, Swap(wasm_v128_load(src + x)));
    for (; x < w; ++x) dst[x] = Swap(src[x]);
  }
}

}  // namespace zk::render::detail
