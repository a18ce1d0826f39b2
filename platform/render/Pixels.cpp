#include "platform/render/Pixels.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zk::render {

SurfacePtr NewSurface(int w, int h) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_ARGB8888));
  if (s) SDL_memset(s->pixels, 0, static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h));
  return s;
}

SurfacePtr ToArgb(SDL_Surface* s) {
  if (!s) return nullptr;
  return SurfacePtr(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0));
}

namespace {

// Weights of a tent filter mapping `src` samples onto `dst` samples along one axis.
struct Tap {
  int first = 0;
  std::vector<float> weights;
};

std::vector<Tap> Taps(int src, int dst) {
  std::vector<Tap> taps(static_cast<size_t>(dst));
  float ratio = static_cast<float>(src) / static_cast<float>(dst);
  float support = std::max(1.0f, ratio);
  for (int i = 0; i < dst; ++i) {
    float center = (static_cast<float>(i) + 0.5f) * ratio;
    int lo = std::max(0, static_cast<int>(std::floor(center - support)));
    int hi = std::min(src - 1, static_cast<int>(std::ceil(center + support)));
    Tap& t = taps[static_cast<size_t>(i)];
    t.first = lo;
    float sum = 0;
    for (int k = lo; k <= hi; ++k) {
      float w = std::max(0.0f, 1.0f - std::abs((static_cast<float>(k) + 0.5f - center) / support));
      t.weights.push_back(w);
      sum += w;
    }
    if (sum <= 0) {
      t.weights.assign(1, 1.0f);
      t.first = std::clamp(static_cast<int>(center), 0, src - 1);
    } else {
      for (float& w : t.weights) w /= sum;
    }
  }
  return taps;
}

}  // namespace

SurfacePtr ResampleRgba(const uint8_t* rgba, int w, int h, int dstW, int dstH) {
  SurfacePtr out = NewSurface(dstW, dstH);
  if (!out || w <= 0 || h <= 0) return out;
  std::vector<Tap> tx = Taps(w, dstW), ty = Taps(h, dstH);
  // Source rows are filtered across when an output row first asks for them, and only as many as
  // one vertical tap reaches are kept: a large picture needs no float copy of itself (a title was
  // 6 MB of floats for a moment at start-up).
  size_t reach = 1;
  for (const Tap& t : ty) reach = std::max(reach, t.weights.size());
  const size_t rowFloats = static_cast<size_t>(dstW) * 4;
  std::vector<float> rows(reach * rowFloats);
  std::vector<int> held(reach, -1);  // the source row each slot holds
  auto across = [&](int y) -> const float* {
    size_t slot = static_cast<size_t>(y) % reach;
    float* o = &rows[slot * rowFloats];
    if (held[slot] == y) return o;
    held[slot] = y;
    const uint8_t* src = rgba + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
    for (int x = 0; x < dstW; ++x) {
      const Tap& t = tx[static_cast<size_t>(x)];
      float acc[4] = {0, 0, 0, 0};
      for (size_t k = 0; k < t.weights.size(); ++k) {
        const uint8_t* p = src + (static_cast<size_t>(t.first) + k) * 4;
        // Premultiplied while filtering, so clear pixels lend no colour to the edge.
        float a = p[3] / 255.0f;
        const float pre[4] = {p[0] * a, p[1] * a, p[2] * a, a};
        for (int c = 0; c < 4; ++c) acc[c] += pre[c] * t.weights[k];
      }
      for (int c = 0; c < 4; ++c) o[static_cast<size_t>(x) * 4 + static_cast<size_t>(c)] = acc[c];
    }
    return o;
  };
  auto* px = static_cast<uint32_t*>(out->pixels);
  int stride = out->pitch / 4;
  std::vector<const float*> taps(reach);
  for (int y = 0; y < dstH; ++y) {
    const Tap& t = ty[static_cast<size_t>(y)];
    // The rows of one tap are consecutive, so they sit in distinct slots.
    for (size_t k = 0; k < t.weights.size(); ++k) taps[k] = across(t.first + static_cast<int>(k));
    for (int x = 0; x < dstW; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (size_t k = 0; k < t.weights.size(); ++k) {
        const float* p = taps[k] + static_cast<size_t>(x) * 4;
        for (int c = 0; c < 4; ++c) acc[c] += p[c] * t.weights[k];
      }
      float a = std::clamp(acc[3], 0.0f, 1.0f);
      auto channel = [&](float v) {
        return a > 0 ? static_cast<uint32_t>(std::clamp(v / a, 0.0f, 255.0f) + 0.5f) : 0u;
      };
      uint32_t alpha = static_cast<uint32_t>(a * 255.0f + 0.5f);
      px[y * stride + x] = alpha << 24 | channel(acc[0]) << 16 | channel(acc[1]) << 8 | channel(acc[2]);
    }
  }
  return out;
}

SurfacePtr Resample(SDL_Surface* src, int dstW, int dstH) {
  SurfacePtr argb = ToArgb(src);
  if (!argb) return nullptr;
  std::vector<uint8_t> rgba(static_cast<size_t>(argb->w) * static_cast<size_t>(argb->h) * 4);
  SDL_LockSurface(argb.get());
  for (int y = 0; y < argb->h; ++y)
    for (int x = 0; x < argb->w; ++x) {
      uint32_t p = static_cast<const uint32_t*>(argb->pixels)[y * (argb->pitch / 4) + x];
      uint8_t* o = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(argb->w) + static_cast<size_t>(x)) * 4];
      o[0] = static_cast<uint8_t>(p >> 16);
      o[1] = static_cast<uint8_t>(p >> 8);
      o[2] = static_cast<uint8_t>(p);
      o[3] = static_cast<uint8_t>(p >> 24);
    }
  SDL_UnlockSurface(argb.get());
  return ResampleRgba(rgba.data(), argb->w, argb->h, dstW, dstH);
}

void BlendOver(SDL_Surface* dst, SDL_Surface* src, int x0, int y0) {
  SurfacePtr converted;
  if (src->format->format != SDL_PIXELFORMAT_ARGB8888) {
    converted = ToArgb(src);
    if (!converted) return;
    src = converted.get();
  }
  SDL_LockSurface(src);
  SDL_LockSurface(dst);
  auto* d = static_cast<uint32_t*>(dst->pixels);
  const auto* s = static_cast<const uint32_t*>(src->pixels);
  int ds = dst->pitch / 4, ss = src->pitch / 4;
  for (int y = std::max(0, -y0); y < src->h && y + y0 < dst->h; ++y)
    for (int x = std::max(0, -x0); x < src->w && x + x0 < dst->w; ++x) {
      uint32_t sp = s[y * ss + x];
      uint32_t sa = sp >> 24;
      if (sa == 0) continue;
      uint32_t& dp = d[(y + y0) * ds + x + x0];
      uint32_t da = dp >> 24;
      if (sa == 255 || da == 0) {
        dp = sp;
        continue;
      }
      // out = src + dst * (1 - srcA), in premultiplied terms, then back to straight alpha.
      uint32_t keep = da * (255 - sa) / 255;
      uint32_t oa = sa + keep;
      auto mix = [&](int shift) {
        uint32_t sc = (sp >> shift) & 255, dc = (dp >> shift) & 255;
        return ((sc * sa + dc * keep) / oa) << shift;
      };
      dp = oa << 24 | mix(16) | mix(8) | mix(0);
    }
  SDL_UnlockSurface(dst);
  SDL_UnlockSurface(src);
}

namespace {

// The largest rectangle around the centre whose alpha is all `alpha`: grown along the centre row
// then rows out, or along the centre column then columns out, whichever covers more.
SDL_Rect InnerRect(const SDL_Surface* s, uint8_t alpha) {
  auto a = [s](int x, int y) {
    return static_cast<uint8_t>(static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] >> 24);
  };
  int cx = s->w / 2, cy = s->h / 2;
  if (a(cx, cy) != alpha) return {};
  auto rowOk = [&](int y, int x0, int x1) {
    for (int x = x0; x < x1; ++x)
      if (a(x, y) != alpha) return false;
    return true;
  };
  auto colOk = [&](int x, int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      if (a(x, y) != alpha) return false;
    return true;
  };
  int x0 = cx, x1 = cx + 1;
  while (x0 > 0 && a(x0 - 1, cy) == alpha) --x0;
  while (x1 < s->w && a(x1, cy) == alpha) ++x1;
  int y0 = cy, y1 = cy + 1;
  while (y0 > 0 && rowOk(y0 - 1, x0, x1)) --y0;
  while (y1 < s->h && rowOk(y1, x0, x1)) ++y1;
  SDL_Rect wide{x0, y0, x1 - x0, y1 - y0};
  y0 = cy, y1 = cy + 1;
  while (y0 > 0 && a(cx, y0 - 1) == alpha) --y0;
  while (y1 < s->h && a(cx, y1) == alpha) ++y1;
  x0 = cx, x1 = cx + 1;
  while (x0 > 0 && colOk(x0 - 1, y0, y1)) --x0;
  while (x1 < s->w && colOk(x1, y0, y1)) ++x1;
  SDL_Rect tall{x0, y0, x1 - x0, y1 - y0};
  return wide.w * wide.h >= tall.w * tall.h ? wide : tall;
}

// Below this a texture is blended whole: the pieces would cost more than they save.
constexpr int kSolidMinSide = 96;

}  // namespace

const Solidity* SolidityOf(SDL_Texture* t) {
  return t ? static_cast<const Solidity*>(SDL_GetTextureUserData(t)) : nullptr;
}

void TextureDeleter::operator()(SDL_Texture* t) const {
  delete static_cast<Solidity*>(SDL_GetTextureUserData(t));
  SDL_DestroyTexture(t);
}

namespace {

bool IsSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

TexturePtr MakeTexture(SDL_Renderer* renderer, SDL_Surface* surface) {
  // Elsewhere a streaming texture would keep a second copy of its pixels.
  if (surface->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(surface) && IsSoftware(renderer)) {
    TexturePtr t(
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h));
    if (t && SDL_UpdateTexture(t.get(), nullptr, surface->pixels, surface->pitch) == 0) return t;
  }
  return TexturePtr(SDL_CreateTextureFromSurface(renderer, surface));
}

}  // namespace

bool TexturePixels(SDL_Texture* texture, const uint32_t*& pixels, int& pitchPx) {
  Uint32 format = 0;
  int access = 0;
  if (SDL_QueryTexture(texture, &format, &access, nullptr, nullptr) != 0 || access != SDL_TEXTUREACCESS_STREAMING ||
      format != SDL_PIXELFORMAT_ARGB8888)
    return false;
  void* p = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &p, &pitch) != 0) return false;
  pixels = static_cast<const uint32_t*>(p);
  pitchPx = pitch / 4;
  return true;
}

namespace {

uint32_t BlendOne(uint32_t s, uint32_t d) {
  uint32_t a = s >> 24;
  if (a == 0) return d;
  if (a == 255) return s;
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8)
    out |= ((((s >> shift) & 255) * a >> 8) + (((d >> shift) & 255) * (255 - a) >> 8)) << shift;
  return out | ((a * 255 >> 8) + ((d >> 24) * (255 - a) >> 8)) << 24;
}

}  // namespace

namespace detail {

#if defined(__x86_64__)
// Per pixel, in 16-bit lanes B G R A: colour lanes weighted by a, the alpha lane by 255.
void BlendRowsSse2(const uint32_t* src, int srcPitchPx, uint32_t* dst, int dstPitchPx, int w, int h) {
  const __m128i zero = _mm_setzero_si128(), ff = _mm_set1_epi16(255), full = _mm_set1_epi32(255);
  const __m128i alphaLane = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
  auto weigh = [&](__m128i s16, __m128i d16) {
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
    __m128i f = _mm_or_si128(_mm_andnot_si128(alphaLane, a), _mm_and_si128(alphaLane, ff));
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s16, f), 8),
                         _mm_srli_epi16(_mm_mullo_epi16(d16, _mm_sub_epi16(ff, a)), 8));
  };
  for (int y = 0; y < h; ++y, src += srcPitchPx, dst += dstPitchPx) {
    int x = 0;
    for (; x + 4 <= w; x += 4) {
      __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
      __m128i a = _mm_srli_epi32(s, 24);
      __m128i clear = _mm_cmpeq_epi32(a, zero), opaque = _mm_cmpeq_epi32(a, full);
      if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
      if (_mm_movemask_epi8(opaque) == 0xFFFF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), s);
        continue;
      }
      __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
      __m128i o = _mm_packus_epi16(weigh(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                   weigh(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
      o = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, o));
      o = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, o));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), o);
    }
    for (; x < w; ++x) dst[x] = BlendOne(src[x], dst[x]);
  }
}

__attribute__((target("avx2"))) static __m256i WeighAvx2(__m256i s16, __m256i d16) {
  const __m256i ff = _mm256_set1_epi16(255);
  __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s16, 0xFF), 0xFF);
  __m256i f = _mm256_blend_epi16(a, ff, 0x88);
  return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(s16, f), 8),
                          _mm256_srli_epi16(_mm256_mullo_epi16(d16, _mm256_sub_epi16(ff, a)), 8));
}

// The same, eight pixels at a time (the unpacks and packs stay within each 128-bit half).
__attribute__((target("avx2"))) void BlendRowsAvx2(const uint32_t* src, int srcPitchPx, uint32_t* dst, int dstPitchPx,
                                                   int w, int h) {
  const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi32(255);
  for (int y = 0; y < h; ++y, src += srcPitchPx, dst += dstPitchPx) {
    int x = 0;
    for (; x + 8 <= w; x += 8) {
      __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
      __m256i a = _mm256_srli_epi32(s, 24);
      __m256i clear = _mm256_cmpeq_epi32(a, zero), opaque = _mm256_cmpeq_epi32(a, full);
      if (_mm256_movemask_epi8(clear) == -1) continue;
      if (_mm256_movemask_epi8(opaque) == -1) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), s);
        continue;
      }
      __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + x));
      __m256i o = _mm256_packus_epi16(WeighAvx2(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero)),
                                      WeighAvx2(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero)));
      o = _mm256_blendv_epi8(o, s, opaque);
      o = _mm256_blendv_epi8(o, d, clear);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), o);
    }
    for (; x < w; ++x) dst[x] = BlendOne(src[x], dst[x]);
  }
}

bool HasAvx2() { return __builtin_cpu_supports("avx2"); }
#endif

void BlendRowsPlain(const uint32_t* src, int srcPitchPx, uint32_t* dst, int dstPitchPx, int w, int h) {
  for (int y = 0; y < h; ++y, src += srcPitchPx, dst += dstPitchPx)
    for (int x = 0; x < w; ++x) dst[x] = BlendOne(src[x], dst[x]);
}

}  // namespace detail

void BlendRows(const uint32_t* src, int srcPitchPx, uint32_t* dst, int dstPitchPx, int w, int h) {
#if defined(__x86_64__)
  static const bool avx2 = detail::HasAvx2();
  if (avx2) return detail::BlendRowsAvx2(src, srcPitchPx, dst, dstPitchPx, w, h);
  return detail::BlendRowsSse2(src, srcPitchPx, dst, dstPitchPx, w, h);
#else
  detail::BlendRowsPlain(src, srcPitchPx, dst, dstPitchPx, w, h);
#endif
}

TexturePtr Upload(SDL_Renderer* renderer, SDL_Surface* surface) {
  if (!surface) return nullptr;
  TexturePtr t = MakeTexture(renderer, surface);
  if (!t) return t;
  SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
  if (surface->format->format == SDL_PIXELFORMAT_ARGB8888 && surface->w >= kSolidMinSide &&
      surface->h >= kSolidMinSide && SDL_LockSurface(surface) == 0) {
    SDL_Rect opaque = InnerRect(surface, 255), clear = InnerRect(surface, 0);
    SDL_UnlockSurface(surface);
    bool useOpaque = opaque.w * opaque.h >= clear.w * clear.h;
    SDL_Rect inner = useOpaque ? opaque : clear;
    if (inner.w * 4 >= surface->w && inner.h * 4 >= surface->h)
      SDL_SetTextureUserData(t.get(), new Solidity{inner, useOpaque});
  }
  return t;
}

bool CopySolid(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& dst) {
  const Solidity* solid = SolidityOf(texture);
  int w = 0, h = 0;
  if (!solid || SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0 || dst.w != w || dst.h != h) return false;
  const SDL_Rect& in = solid->inner;
  const SDL_Rect pieces[] = {{0, 0, w, in.y},
                             {0, in.y + in.h, w, h - in.y - in.h},
                             {0, in.y, in.x, in.h},
                             {in.x + in.w, in.y, w - in.x - in.w, in.h}};
  for (const SDL_Rect& p : pieces) {
    if (p.w <= 0 || p.h <= 0) continue;
    SDL_Rect to{dst.x + p.x, dst.y + p.y, p.w, p.h};
    SDL_RenderCopy(renderer, texture, &p, &to);
  }
  if (!solid->opaque) return true;
  SDL_Rect to{dst.x + in.x, dst.y + in.y, in.w, in.h};
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(renderer, texture, &in, &to);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return true;
}

}  // namespace zk::render
