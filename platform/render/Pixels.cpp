/*
 * Scales, blends and uploads 32-bit pixels for the renderer, with vector versions of the inner
 * loops chosen once by processor. A resample builds or reuses one weight table per axis, filters
 * source rows across as they are needed, combines them down and packs each result row to straight
 * ARGB. Upload turns a surface into a texture and, for larger ones, attaches a Solidity record
 * naming a rectangle that is wholly opaque or wholly clear. CopySolid reads that record to draw
 * the texture in pieces, and the texture's deleter frees it. The plain and vector forms of a loop
 * must keep the same arithmetic, since which of them runs depends on the machine.
 */
#include "platform/render/Pixels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zk::render {

// Sizes below 1 are raised to 1, so a caller asking for an empty surface still gets a valid one,
// fully clear. Null means only that SDL could not create it.
SurfacePtr NewSurface(int w, int h) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_ARGB8888));
  if (s) SDL_memset(s->pixels, 0, static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h));
  return s;
}

// The result is a separate surface even when the format already matches, and the one passed in
// still belongs to the caller.
SurfacePtr ToArgb(SDL_Surface* s) {
  if (!s) return nullptr;
  return SurfacePtr(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0));
}

namespace {

// A tent filter mapping `src` samples onto `dst` along one axis: output i takes count[i] source
// samples from first[i] on, with the weights from at[i]. Made once per pair of sizes.
struct Axis {
  std::vector<int> first, count;
  std::vector<size_t> at;
  std::vector<float> weights;
  size_t reach = 1;  // the most samples any output takes
};

std::shared_ptr<const Axis> MakeAxis(int src, int dst) {
  auto axis = std::make_shared<Axis>();
  Axis& a = *axis;
  float ratio = static_cast<float>(src) / static_cast<float>(dst);
  // Shrinking widens the tent to cover the source samples that fall on one output; enlarging keeps
  // it at 1, which interpolates between neighbours.
  float support = std::max(1.0f, ratio);
  std::vector<float> w;
  for (int i = 0; i < dst; ++i) {
    // Sample centres lie at half positions. For 4 samples onto 2, output 0 has its centre at 1.0
    // and a support of 2, so samples 0 to 3 weigh 0.75, 0.75, 0.25 and 0, and after division by
    // 1.75 they are 3/7, 3/7, 1/7 and 0.
    float center = (static_cast<float>(i) + 0.5f) * ratio;
    int lo = std::max(0, static_cast<int>(std::floor(center - support)));
    int hi = std::min(src - 1, static_cast<int>(std::ceil(center + support)));
    w.clear();
    float sum = 0;
    for (int k = lo; k <= hi; ++k) {
      w.push_back(std::max(0.0f, 1.0f - std::abs((static_cast<float>(k) + 0.5f - center) / support)));
      sum += w.back();
    }
    if (sum <= 0) {
      w.assign(1, 1.0f);
      lo = std::clamp(static_cast<int>(center), 0, src - 1);
    } else {
      // Dividing by the sum keeps the weights at a total of 1 where the tent is cut off by the
      // edge of the picture; without it the borders would fade.
      for (float& v : w) v /= sum;
    }
    a.first.push_back(lo);
    a.count.push_back(static_cast<int>(w.size()));
    a.at.push_back(a.weights.size());
    a.weights.insert(a.weights.end(), w.begin(), w.end());
    a.reach = std::max(a.reach, w.size());
  }
  return axis;
}

// The cards of a board share one size, so the same few pairs come again and again.
std::shared_ptr<const Axis> AxisFor(int src, int dst) {
  struct Entry {
    int src, dst;
    std::shared_ptr<const Axis> axis;
  };
  // One list per thread, so no lock is needed. Once eight pairs are held the oldest is dropped,
  // but a resample still using it is unharmed because it holds its own shared pointer.
  thread_local std::vector<Entry> made;
  for (const Entry& e : made)
    if (e.src == src && e.dst == dst) return e.axis;
  if (made.size() >= 8) made.erase(made.begin());
  made.push_back({src, dst, MakeAxis(src, dst)});
  return made.back().axis;
}

// 1/255 of every alpha, as the filter weighs colour by it (premultiplied while filtering, so
// clear pixels lend no colour to an edge).
const std::array<float, 256>& AlphaScale() {
  static const auto scale = [] {
    std::array<float, 256> s{};
    for (int i = 0; i < 256; ++i) s[static_cast<size_t>(i)] = static_cast<float>(i) / 255.0f;
    return s;
  }();
  return scale;
}

// The three steps of a resample, each done by one of the ways below. Every way does the same float
// operations in the same order, so they give the same pixels, bit for bit.
struct ResampleWay {
  // One source row premultiplied and filtered across into dstW pixels of 4 floats.
  void (*across)(const uint8_t* src, int w, const Axis& ax, float* pre, float* out);
  // out[j] = sum over k of rows[k][j] * weights[k], k in order.
  void (*down)(const float* const* rows, const float* weights, int taps, float* out, size_t floats);
  // Filtered premultiplied pixels back to straight ARGB8888.
  void (*pack)(const float* px, uint32_t* out, int w);
};

// Colours stay on the 0 to 255 scale while alpha goes to 0 to 1. Red 200 at alpha 128 becomes
// about 100.4 beside 0.502, and the pack step divides the two to get 200 back.
void PremultiplyPlain(const uint8_t* src, int w, float* pre) {
  const auto& scale = AlphaScale();
  for (int x = 0; x < w; ++x, src += 4, pre += 4) {
    float a = scale[src[3]];
    pre[0] = src[0] * a;
    pre[1] = src[1] * a;
    pre[2] = src[2] * a;
    pre[3] = a;
  }
}

void AcrossPlain(const uint8_t* src, int w, const Axis& ax, float* pre, float* out) {
  PremultiplyPlain(src, w, pre);
  for (size_t x = 0; x < ax.first.size(); ++x) {
    const float* p = pre + static_cast<size_t>(ax.first[x]) * 4;
    const float* wt = &ax.weights[ax.at[x]];
    float acc[4] = {0, 0, 0, 0};
    for (int k = 0; k < ax.count[x]; ++k, p += 4)
      for (int c = 0; c < 4; ++c) acc[c] += p[c] * wt[k];
    for (int c = 0; c < 4; ++c) out[x * 4 + static_cast<size_t>(c)] = acc[c];
  }
}

void DownPlain(const float* const* rows, const float* weights, int taps, float* out, size_t floats) {
  for (size_t j = 0; j < floats; ++j) {
    float acc = 0;
    for (int k = 0; k < taps; ++k) acc += rows[k][j] * weights[k];
    out[j] = acc;
  }
}

void PackPlain(const float* px, uint32_t* out, int w) {
  for (int x = 0; x < w; ++x, px += 4) {
    float a = std::clamp(px[3], 0.0f, 1.0f);
    auto channel = [&](float v) { return a > 0 ? static_cast<uint32_t>(std::clamp(v / a, 0.0f, 255.0f) + 0.5f) : 0u; };
    uint32_t alpha = static_cast<uint32_t>(a * 255.0f + 0.5f);
    out[x] = alpha << 24 | channel(px[0]) << 16 | channel(px[1]) << 8 | channel(px[2]);
  }
}

#if defined(__x86_64__)
// A pixel's four channels are one vector: each tap is one multiply and one add, as the plain way
// does per channel.
void AcrossSse2(const uint8_t* src, int w, const Axis& ax, float* pre, float* out) {
  const auto& scale = AlphaScale();
  const __m128i zero = _mm_setzero_si128();
  // Lane 3 multiplies 1 by the alpha's scale: the scale itself, as the plain way keeps it.
  const __m128i one = _mm_set_epi32(1, 0, 0, 0), colour = _mm_set_epi32(0, -1, -1, -1);
  for (int x = 0; x < w; ++x) {
    int32_t bytes;
    // Copying the four bytes avoids reading an int through a pointer that may not be aligned for
    // one.
    std::memcpy(&bytes, src + static_cast<size_t>(x) * 4, 4);
    // The two unpacks against zero widen each byte to a 32-bit integer, ready for conversion to
    // float.
    __m128i v = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero), zero);
    v = _mm_or_si128(_mm_and_si128(v, colour), one);
    _mm_storeu_ps(pre + static_cast<size_t>(x) * 4,
                  _mm_mul_ps(_mm_cvtepi32_ps(v), _mm_set1_ps(scale[src[static_cast<size_t>(x) * 4 + 3]])));
  }
  for (size_t x = 0; x < ax.first.size(); ++x) {
    const float* p = pre + static_cast<size_t>(ax.first[x]) * 4;
    const float* wt = &ax.weights[ax.at[x]];
    __m128 acc = _mm_setzero_ps();
    for (int k = 0; k < ax.count[x]; ++k, p += 4)
      acc = _mm_add_ps(acc, _mm_mul_ps(_mm_loadu_ps(p), _mm_set1_ps(wt[k])));
    _mm_storeu_ps(out + x * 4, acc);
  }
}

void DownSse2(const float* const* rows, const float* weights, int taps, float* out, size_t floats) {
  size_t j = 0;
  for (; j + 4 <= floats; j += 4) {
    __m128 acc = _mm_setzero_ps();
    for (int k = 0; k < taps; ++k)
      acc = _mm_add_ps(acc, _mm_mul_ps(_mm_loadu_ps(rows[k] + j), _mm_set1_ps(weights[k])));
    _mm_storeu_ps(out + j, acc);
  }
  for (; j < floats; ++j) {
    float acc = 0;
    for (int k = 0; k < taps; ++k) acc += rows[k][j] * weights[k];
    out[j] = acc;
  }
}

void PackSse2(const float* px, uint32_t* out, int w) {
  const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), top = _mm_set1_ps(255.0f), half = _mm_set1_ps(0.5f);
  for (int x = 0; x < w; ++x, px += 4) {
    __m128 v = _mm_loadu_ps(px);
    // The shuffle spreads lane 3, the alpha, over all four lanes, so one division straightens the
    // three colours together. Lane 3 of that quotient is not used; alpha is packed separately
    // below.
    __m128 a = _mm_min_ps(_mm_max_ps(_mm_shuffle_ps(v, v, 0xFF), zero), one);
    __m128 c = _mm_add_ps(_mm_min_ps(_mm_max_ps(_mm_div_ps(v, a), zero), top), half);
    // Where nothing shows, no colour: 0/0 would be NaN.
    __m128i ci = _mm_and_si128(_mm_cvttps_epi32(c), _mm_castps_si128(_mm_cmpgt_ps(a, zero)));
    int alpha = _mm_cvttss_si32(_mm_add_ss(_mm_mul_ss(a, top), half));
    uint32_t r = static_cast<uint32_t>(_mm_cvtsi128_si32(ci));
    uint32_t g = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(ci, 4)));
    uint32_t b = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(ci, 8)));
    out[x] = static_cast<uint32_t>(alpha) << 24 | r << 16 | g << 8 | b;
  }
}

__attribute__((target("avx2"))) void DownAvx2(const float* const* rows, const float* weights, int taps, float* out,
                                              size_t floats) {
  // The multiply and the add stay two operations. A fused one would round once instead of twice
  // and break the bit-for-bit match with the other ways.
  size_t j = 0;
  for (; j + 8 <= floats; j += 8) {
    __m256 acc = _mm256_setzero_ps();
    for (int k = 0; k < taps; ++k)
      acc = _mm256_add_ps(acc, _mm256_mul_ps(_mm256_loadu_ps(rows[k] + j), _mm256_set1_ps(weights[k])));
    _mm256_storeu_ps(out + j, acc);
  }
  // A row has four floats to a pixel, so an odd width leaves one pixel here: 5 pixels are 20
  // floats, 16 done in vectors and 4 in this loop.
  for (; j < floats; ++j) {
    float acc = 0;
    for (int k = 0; k < taps; ++k) acc += rows[k][j] * weights[k];
    out[j] = acc;
  }
}
#endif

// `row(y)` gives source row y, asked for in rising order, each once; null fails the whole resample.
template <class Row>
SurfacePtr ResampleWith(const ResampleWay& way, Row&& row, int w, int h, int dstW, int dstH) {
  SurfacePtr out = NewSurface(dstW, dstH);
  // A source with no pixels gives a clear surface of the asked size, not null, which is kept for
  // failures.
  if (!out || w <= 0 || h <= 0) return out;
  std::shared_ptr<const Axis> tx = AxisFor(w, dstW), ty = AxisFor(h, dstH);
  // Source rows are filtered across when an output row first asks for them, and only as many as
  // one vertical tap reaches are kept: a large picture needs no float copy of itself (a title was
  // 6 MB of floats for a moment at start-up).
  const size_t reach = ty->reach;
  const size_t rowFloats = static_cast<size_t>(dstW) * 4;
  // One allocation holds three parts in turn: the ring of filtered rows, one finished output row,
  // and one premultiplied source row. With reach 4, 100 pixels out and 200 in, that is 1600 + 400
  // + 800 floats.
  std::vector<float> rows(reach * rowFloats + rowFloats + static_cast<size_t>(w) * 4);
  float* filtered = &rows[reach * rowFloats];
  float* pre = filtered + rowFloats;
  std::vector<int> held(reach, -1);  // the source row each slot holds
  bool failed = false;
  auto across = [&](int y) -> const float* {
    // Row y always lives in slot y % reach. The first row of a tap never moves back as the output
    // goes down, so a row is overwritten only once no later output needs it. With reach 4, row 5
    // replaces row 1.
    size_t slot = static_cast<size_t>(y) % reach;
    float* o = &rows[slot * rowFloats];
    if (held[slot] != y) {
      // The slot is marked even when the row then fails; its stale floats do no harm, because the
      // failed flag discards the whole result before anything is packed.
      held[slot] = y;
      if (const uint8_t* src = row(y))
        way.across(src, w, *tx, pre, o);
      else
        failed = true;
    }
    return o;
  };
  auto* px = static_cast<uint32_t*>(out->pixels);
  // SDL may pad its rows, so the step between output rows comes from the pitch and not from dstW.
  const int stride = out->pitch / 4;
  std::vector<const float*> taps(reach);
  for (int y = 0; y < dstH; ++y) {
    const size_t i = static_cast<size_t>(y);
    const int count = ty->count[i];
    // The rows of one tap are consecutive, so they sit in distinct slots.
    for (int k = 0; k < count; ++k) taps[static_cast<size_t>(k)] = across(ty->first[i] + k);
    way.down(taps.data(), &ty->weights[ty->at[i]], count, filtered, rowFloats);
    if (failed) return nullptr;
    way.pack(filtered, px + static_cast<size_t>(y) * static_cast<size_t>(stride), dstW);
  }
  return out;
}

SurfacePtr ResampleWith(const ResampleWay& way, const uint8_t* rgba, int w, int h, int dstW, int dstH) {
  const size_t stride = static_cast<size_t>(w) * 4;
  return ResampleWith(
      way, [&](int y) { return rgba + static_cast<size_t>(y) * stride; }, w, h, dstW, dstH);
}

const ResampleWay kPlain{AcrossPlain, DownPlain, PackPlain};
#if defined(__x86_64__)
const ResampleWay kSse2{AcrossSse2, DownSse2, PackSse2};
// Only the downward step has an eight-lane form, as it treats a row as a plain run of floats. The
// other two work on one four-channel pixel at a time and are shared with the SSE2 way.
const ResampleWay kAvx2{AcrossSse2, DownAvx2, PackSse2};
#endif

}  // namespace

namespace detail {
SurfacePtr ResampleRgbaPlain(const uint8_t* rgba, int w, int h, int dstW, int dstH) {
  return ResampleWith(kPlain, rgba, w, h, dstW, dstH);
}
#if defined(__x86_64__)
SurfacePtr ResampleRgbaSse2(const uint8_t* rgba, int w, int h, int dstW, int dstH) {
  return ResampleWith(kSse2, rgba, w, h, dstW, dstH);
}
SurfacePtr ResampleRgbaAvx2(const uint8_t* rgba, int w, int h, int dstW, int dstH) {
  return ResampleWith(kAvx2, rgba, w, h, dstW, dstH);
}
#endif
}  // namespace detail

namespace {
// The processor is asked on the first call and the answer kept in a static. AVX2 code must not be
// reached on a processor without it, where it would stop on an illegal instruction.
const ResampleWay& ChosenWay() {
#if defined(__x86_64__)
  static const ResampleWay& way = detail::HasAvx2() ? kAvx2 : kSse2;
#else
  static const ResampleWay& way = kPlain;
#endif
  return way;
}
}  // namespace

SurfacePtr ResampleRgba(const uint8_t* rgba, int w, int h, int dstW, int dstH) {
  return ResampleWith(ChosenWay(), rgba, w, h, dstW, dstH);
}

// Each row is premultiplied into the resampler's own buffer before the next is asked for, so the
// callback may hand out the same buffer every time. A null from it makes the whole result null.
SurfacePtr ResampleRows(const std::function<const uint8_t*(int)>& row, int w, int h, int dstW, int dstH) {
  return ResampleWith(ChosenWay(), row, w, h, dstW, dstH);
}

SurfacePtr Resample(SDL_Surface* src, int dstW, int dstH) {
  SurfacePtr argb = ToArgb(src);
  if (!argb) return nullptr;
  std::vector<uint8_t> rgba(static_cast<size_t>(argb->w) * static_cast<size_t>(argb->h) * 4);
  SDL_LockSurface(argb.get());
  for (int y = 0; y < argb->h; ++y)
    for (int x = 0; x < argb->w; ++x) {
      // The shifts take channels out of the 32-bit value rather than out of memory, which gives R,
      // G, B, A whatever the byte order.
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

// The source is converted when needed, but dst is written as it stands and so has to be ARGB8888
// already. Null is not accepted for either surface.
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
  // Both loops are clipped to the overlap. With y0 = -3 they start at source row 3, which lands on
  // destination row 0.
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
      // At least 1 here, since clear source pixels were skipped, so the division in mix is
      // defined. Source 200 at alpha 128 over an opaque 100 keeps 127 of the destination, and (200
      // * 128 + 100 * 127) / 255 gives 150.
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

// A surface's alpha read against one value: which pixels, rows and columns are all of it.
class AlphaOf {
 public:
  AlphaOf(const SDL_Surface* s, uint8_t alpha) : s_(s), alpha_(alpha) {}
  int W() const { return s_->w; }
  int H() const { return s_->h; }
  // Reads the pixels as 32-bit words with alpha on top, so the surface has to be ARGB8888 and
  // locked if it needs locking; Upload sees to both.
  bool At(int x, int y) const {
    return static_cast<uint8_t>(static_cast<const uint32_t*>(s_->pixels)[y * (s_->pitch / 4) + x] >> 24) == alpha_;
  }
  bool Row(int y, int x0, int x1) const {
    for (int x = x0; x < x1; ++x)
      if (!At(x, y)) return false;
    return true;
  }
  bool Column(int x, int y0, int y1) const {
    for (int y = y0; y < y1; ++y)
      if (!At(x, y)) return false;
    return true;
  }

 private:
  const SDL_Surface* s_;
  uint8_t alpha_;
};

// Grown along the row through (cx, cy), then by whole rows up and down.
SDL_Rect GrowWide(const AlphaOf& a, int cx, int cy) {
  // x1 and y1 are one past the end. The width is fixed by the centre row alone, and a row above or
  // below joins only if it matches over that full width.
  int x0 = cx, x1 = cx + 1;
  while (x0 > 0 && a.At(x0 - 1, cy)) --x0;
  while (x1 < a.W() && a.At(x1, cy)) ++x1;
  int y0 = cy, y1 = cy + 1;
  while (y0 > 0 && a.Row(y0 - 1, x0, x1)) --y0;
  while (y1 < a.H() && a.Row(y1, x0, x1)) ++y1;
  return {x0, y0, x1 - x0, y1 - y0};
}

// Grown along the column through (cx, cy), then by whole columns left and right.
SDL_Rect GrowTall(const AlphaOf& a, int cx, int cy) {
  int y0 = cy, y1 = cy + 1;
  while (y0 > 0 && a.At(cx, y0 - 1)) --y0;
  while (y1 < a.H() && a.At(cx, y1)) ++y1;
  int x0 = cx, x1 = cx + 1;
  while (x0 > 0 && a.Column(x0 - 1, y0, y1)) --x0;
  while (x1 < a.W() && a.Column(x1, y0, y1)) ++x1;
  return {x0, y0, x1 - x0, y1 - y0};
}

// The largest rectangle around the centre whose alpha is all `alpha`: grown along the centre row
// then rows out, or along the centre column then columns out, whichever covers more.
SDL_Rect InnerRect(const SDL_Surface* s, uint8_t alpha) {
  const AlphaOf a(s, alpha);
  const int cx = s->w / 2, cy = s->h / 2;
  // An empty rectangle when the centre has another alpha. Since the centre has just one value, the
  // searches for 255 and for 0 cannot both succeed.
  if (!a.At(cx, cy)) return {};
  const SDL_Rect wide = GrowWide(a, cx, cy), tall = GrowTall(a, cx, cy);
  // A shape 90 wide for only 10 rows but 80 tall over 20 columns gives 900 against 1600, so the
  // tall one is taken; a tie goes to the wide one.
  return wide.w * wide.h >= tall.w * tall.h ? wide : tall;
}

// Below this a texture is blended whole: the pieces would cost more than they save.
constexpr int kSolidMinSide = 96;

}  // namespace

const Solidity* SolidityOf(SDL_Texture* t) {
  return t ? static_cast<const Solidity*>(SDL_GetTextureUserData(t)) : nullptr;
}

void TextureDeleter::operator()(SDL_Texture* t) const {
  // The texture owns its Solidity, which has to be fetched before the texture is destroyed. Most
  // small textures have none, and deleting null does nothing. Any other kind of user data on such
  // a texture would be deleted here as the wrong type.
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
    // A streaming texture can be locked, which lets TexturePixels reach its pixels directly. If
    // making or filling it fails, the ordinary texture below is used instead.
    TexturePtr t(
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h));
    if (t && SDL_UpdateTexture(t.get(), nullptr, surface->pixels, surface->pitch) == 0) return t;
  }
  return TexturePtr(SDL_CreateTextureFromSurface(renderer, surface));
}

}  // namespace

// On success the texture is left locked, and the pointer holds only as long as that lock, so the
// caller has to unlock it. On failure nothing is locked and the outputs are unchanged.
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

// Each product is shifted down by 8 on its own before the two are added, and the vector versions
// do the same. Source 200 at alpha 128 over 100 gives 100 + 49 = 149. The sum never exceeds 254,
// so no channel spills into the next.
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
    // The two shuffles copy lane 3 of each half, the pixel's alpha, into all four of its lanes.
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
    __m128i f = _mm_or_si128(_mm_andnot_si128(alphaLane, a), _mm_and_si128(alphaLane, ff));
    // The largest product, 255 * 255 = 65025, still fits 16 bits when read as unsigned, which is
    // why the shift is the logical one.
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s16, f), 8),
                         _mm_srli_epi16(_mm_mullo_epi16(d16, _mm_sub_epi16(ff, a)), 8));
  };
  for (int y = 0; y < h; ++y, src += srcPitchPx, dst += dstPitchPx) {
    int x = 0;
    for (; x + 4 <= w; x += 4) {
      __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
      __m128i a = _mm_srli_epi32(s, 24);
      __m128i clear = _mm_cmpeq_epi32(a, zero), opaque = _mm_cmpeq_epi32(a, full);
      // Four clear pixels leave the destination as it is, without even loading it.
      if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
      if (_mm_movemask_epi8(opaque) == 0xFFFF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), s);
        continue;
      }
      __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
      __m128i o = _mm_packus_epi16(weigh(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                   weigh(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
      // In a mixed group the opaque and clear pixels are put back exactly. The formula alone would
      // turn an opaque 200 into 200 * 255 >> 8 = 199 and differ from BlendOne.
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
  // The mask 0x88 picks lanes 3 and 7 in each 128-bit half: the alpha lanes, which are weighted by
  // 255 instead of by the alpha.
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
      // The byte mask has 32 bits here, so all set reads as -1 in a signed int.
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

// Pitches are counted in pixels, not bytes. The source and destination may have different ones,
// and only w pixels of each row are touched.
void BlendRows(const uint32_t* src, int srcPitchPx, uint32_t* dst, int dstPitchPx, int w, int h) {
#if defined(__x86_64__)
  static const bool avx2 = detail::HasAvx2();
  if (avx2) return detail::BlendRowsAvx2(src, srcPitchPx, dst, dstPitchPx, w, h);
  return detail::BlendRowsSse2(src, srcPitchPx, dst, dstPitchPx, w, h);
#elif defined(__wasm_simd128__)
  detail::BlendRowsWasm(src, srcPitchPx, dst, dstPitchPx, w, h);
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
    // The search reads the surface and not the texture, so later changes to the texture's pixels
    // would leave the record out of date.
    SDL_Rect opaque = InnerRect(surface, 255), clear = InnerRect(surface, 0);
    SDL_UnlockSurface(surface);
    bool useOpaque = opaque.w * opaque.h >= clear.w * clear.h;
    SDL_Rect inner = useOpaque ? opaque : clear;
    // The rectangle has to span at least a quarter of each side, 50 by 30 in a 200 by 120 surface.
    // This also rejects the empty rectangle, so a record always has an area.
    if (inner.w * 4 >= surface->w && inner.h * 4 >= surface->h)
      SDL_SetTextureUserData(t.get(), new Solidity{inner, useOpaque});
  }
  return t;
}

// False means nothing was drawn and the caller has to copy the texture itself. That happens
// without a record, or when dst would scale the texture, as the pieces are placed one to one.
bool CopySolid(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& dst) {
  const Solidity* solid = SolidityOf(texture);
  int w = 0, h = 0;
  if (!solid || SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0 || dst.w != w || dst.h != h) return false;
  const SDL_Rect& in = solid->inner;
  // Top and bottom strips take the full width, the sides only the inner height, so no pixel is
  // blended twice. An inner {10, 20, 180, 80} in 200 by 120 leaves two strips of 200 by 20 and two
  // sides of 10 by 80.
  const SDL_Rect pieces[] = {{0, 0, w, in.y},
                             {0, in.y + in.h, w, h - in.y - in.h},
                             {0, in.y, in.x, in.h},
                             {in.x + in.w, in.y, w - in.x - in.w, in.h}};
  for (const SDL_Rect& p : pieces) {
    // An inner rectangle touching an edge leaves no piece on that side.
    if (p.w <= 0 || p.h <= 0) continue;
    SDL_Rect to{dst.x + p.x, dst.y + p.y, p.w, p.h};
    SDL_RenderCopy(renderer, texture, &p, &to);
  }
  // A clear middle needs no drawing, since blending it would change nothing.
  if (!solid->opaque) return true;
  SDL_Rect to{dst.x + in.x, dst.y + in.y, in.w, in.h};
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(renderer, texture, &in, &to);
  // Blending has to be switched back on, because the mode stays with the texture and the edge
  // pieces of the next draw rely on it.
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return true;
}

}  // namespace zk::render
