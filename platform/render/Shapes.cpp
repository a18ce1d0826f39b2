/*
 * Rasterises rounded rectangles, soft shadows and icons on the CPU, one pixel at a time. For each
 * pixel centre the code measures a distance to the outline and turns it into coverage, which
 * scales the colour's alpha. Colour channels stay unmultiplied, so whoever blends the result must
 * treat it as straight alpha. The drawing functions share no state, and each returns the null
 * surface at once when NewSurface fails.
 */
#include "platform/render/Shapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zk::render {

// The absolute values fold the point into one quadrant, and q is its offset from that corner's
// circle centre. With half sizes 10 and radius 4, (10, 0) gives q = (4, -6) and distance 0, while
// the centre gives -6 - 4 = -10.
float RoundedRectDistance(float px, float py, float halfW, float halfH, float radius) {
  float qx = std::abs(px) - (halfW - radius);
  float qy = std::abs(py) - (halfH - radius);
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

namespace {

uint8_t Lerp(uint8_t a, uint8_t b, float t) {
  // Works in floats so a falling channel can't wrap, and adds 0.5 because the cast truncates.
  // Expects t within 0 to 1.
  return static_cast<uint8_t>(static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t + 0.5f);
}

Color Mix(Color a, Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// `over` laid on `under`, both straight alpha.
Color Over(Color over, float overCoverage, Color under) {
  float oa = over.a / 255.0f * overCoverage, ua = under.a / 255.0f;
  float a = oa + ua * (1 - oa);
  // Nothing visible on either side; returning here also keeps the division by `a` below from
  // dividing by zero.
  if (a <= 0) return {0, 0, 0, 0};
  auto ch = [&](uint8_t o, uint8_t u) {
    return static_cast<uint8_t>(std::clamp((o * oa + u * ua * (1 - oa)) / a, 0.0f, 255.0f) + 0.5f);
  };
  return {ch(over.r, under.r), ch(over.g, under.g), ch(over.b, under.b), static_cast<uint8_t>(a * 255.0f + 0.5f)};
}

}  // namespace

Color GradientRow(Color top, Color bottom, int y, int height) {
  // Dividing by height - 1 makes the last row exactly `bottom`: row 2 of 5 is t = 0.5. A single
  // row takes `top`.
  float t = height > 1 ? static_cast<float>(y) / static_cast<float>(height - 1) : 0.0f;
  return Mix(top, bottom, t);
}

SurfacePtr DrawShape(const ShapeStyle& st) {
  SurfacePtr s = NewSurface(st.width, st.height);
  if (!s) return s;
  float hw = static_cast<float>(st.width) / 2.0f, hh = static_cast<float>(st.height) / 2.0f;
  // A larger radius would put the corner centres past the middle; 100 x 40 with radius 50 becomes
  // a pill of radius 20.
  float r = std::clamp(st.radius, 0.0f, std::min(hw, hh));
  auto* px = static_cast<uint32_t*>(s->pixels);
  int stride = s->pitch / 4;
  for (int y = 0; y < st.height; ++y) {
    Color fill = GradientRow(st.top, st.bottom, y, st.height);
    for (int x = 0; x < st.width; ++x) {
      float d = RoundedRectDistance(static_cast<float>(x) + 0.5f - hw, static_cast<float>(y) + 0.5f - hh, hw, hh, r);
      // A ramp one pixel wide across the edge: full at d = -0.5, half at 0, none at 0.5.
      float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
      if (cover <= 0) continue;
      Color c = fill;
      c.a = static_cast<uint8_t>(c.a * cover + 0.5f);
      // The ring lies wholly inside the shape: a width of 2 is full at d = -1 and half strength at
      // d = 0 and d = -2.
      if (st.outline && st.outlineWidth > 0) {
        // A ring inside the edge, smooth on both of its sides.
        float ring = std::clamp(0.5f - (std::abs(d + st.outlineWidth / 2) - st.outlineWidth / 2), 0.0f, 1.0f);
        c = Over(*st.outline, ring, c);
      }
      px[y * stride + x] =
          static_cast<uint32_t>(c.a) << 24 | static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
    }
  }
  return s;
}

int ShadowPad(float blur) { return static_cast<int>(std::ceil(blur)) + 1; }

SurfacePtr DrawShadow(int width, int height, float radius, float blur, Color color, bool hole, Vec2 holeShift) {
  int pad = ShadowPad(blur);
  SurfacePtr s = NewSurface(width + 2 * pad, height + 2 * pad);
  if (!s) return s;
  float hw = static_cast<float>(width) / 2.0f, hh = static_cast<float>(height) / 2.0f;
  float r = std::clamp(radius, 0.0f, std::min(hw, hh));
  // The floor of 0.5 avoids dividing by zero when blur is 0. A blur of 10 gives sigma 4, so 10
  // pixels out the strength is down to about 0.6%.
  float sigma = std::max(blur / 2.5f, 0.5f);
  auto* px = static_cast<uint32_t*>(s->pixels);
  int stride = s->pitch / 4;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      float px0 = static_cast<float>(x) + 0.5f - static_cast<float>(pad) - hw;
      float py0 = static_cast<float>(y) + 0.5f - static_cast<float>(pad) - hh;
      // The shift is the covering shape's position relative to the shadow. Stopping one pixel
      // short of its edge leaves shadow under the smoothed border, where the shape is not fully
      // opaque.
      if (hole && RoundedRectDistance(px0 - holeShift.x, py0 - holeShift.y, hw, hh, r) < -1.0f) continue;
      float d = RoundedRectDistance(px0, py0, hw, hh, r);
      // Roughly a blurred edge: half strength on the outline, fading out over `blur`.
      float a = 0.5f * std::erfc(d / (sigma * 1.41421356f));
      auto alpha = static_cast<uint32_t>(std::clamp(a, 0.0f, 1.0f) * color.a + 0.5f);
      px[y * stride + x] =
          alpha << 24 | static_cast<uint32_t>(color.r) << 16 | static_cast<uint32_t>(color.g) << 8 | color.b;
    }
  return s;
}

namespace {

struct Stroke {
  Vec2 a, b;
};

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a, ap = p - a;
  float len2 = ab.x * ab.x + ab.y * ab.y;
  // Clamping to the segment's ends gives strokes round caps; a zero-length segment counts as a
  // point.
  float t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f) : 0;
  Vec2 d{ap.x - ab.x * t, ap.y - ab.y * t};
  return std::sqrt(d.x * d.x + d.y * d.y);
}

}  // namespace

SurfacePtr DrawIcon(Icon icon, int w, int h, Color color) {
  SurfacePtr out = NewSurface(w, h);
  if (!out) return out;
  // In units of the icon's square: strokes of a half width, or a triangle.
  std::vector<Stroke> strokes;
  float half = 0.05f;
  bool triangle = false;
  switch (icon) {
    case Icon::Pause: strokes = {{{0.38f, 0.3f}, {0.38f, 0.7f}}, {{0.62f, 0.3f}, {0.62f, 0.7f}}}, half = 0.065f; break;
    case Icon::Back:
      strokes = {{{0.27f, 0.5f}, {0.73f, 0.5f}}, {{0.27f, 0.5f}, {0.45f, 0.32f}}, {{0.27f, 0.5f}, {0.45f, 0.68f}}};
      break;
    case Icon::Close: strokes = {{{0.32f, 0.32f}, {0.68f, 0.68f}}, {{0.68f, 0.32f}, {0.32f, 0.68f}}}; break;
    case Icon::Check:
      strokes = {{{0.26f, 0.52f}, {0.43f, 0.69f}}, {{0.43f, 0.69f}, {0.75f, 0.33f}}}, half = 0.06f;
      break;
    case Icon::Play: triangle = true; break;
    // An untouched surface, not null, so callers can tell no icon from a failed allocation.
    case Icon::None: return out;
  }
  // The icon's unit square is fitted to the short side and centred: 60 x 40 gives side 40 and
  // origin (10, 0).
  float side = static_cast<float>(std::min(w, h));
  Vec2 origin{(static_cast<float>(w) - side) / 2, (static_cast<float>(h) - side) / 2};
  // The order of the corners matters: it makes the edge normals below point inward. Reversed,
  // inside points would measure negative and the triangle would vanish.
  const Vec2 tri[3] = {{0.36f, 0.28f}, {0.36f, 0.72f}, {0.74f, 0.5f}};
  auto* px = static_cast<uint32_t*>(out->pixels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Vec2 p{(static_cast<float>(x) + 0.5f - origin.x) / side, (static_cast<float>(y) + 0.5f - origin.y) / side};
      float cover = 0;
      if (triangle) {
        // Inside all three edges; the distance to the nearest edge smooths the border.
        float inside = 1e9f;
        for (int e = 0; e < 3; ++e) {
          Vec2 a = tri[e], b = tri[(e + 1) % 3];
          Vec2 n{b.y - a.y, a.x - b.x};
          float len = std::sqrt(n.x * n.x + n.y * n.y);
          inside = std::min(inside, ((p.x - a.x) * n.x + (p.y - a.y) * n.y) / len);
        }
        cover = std::clamp(inside * side + 0.5f, 0.0f, 1.0f);
      } else {
        float d = 1e9f;
        for (const Stroke& st : strokes) d = std::min(d, SegmentDistance(p, st.a, st.b));
        // Taking the nearest stroke keeps joints from being drawn twice. Multiplying by `side`
        // turns units into pixels, so the edge ramp is one pixel wide at any size: a half width of
        // 0.05 at side 40 is a stroke 4 pixels thick.
        cover = std::clamp((half - d) * side + 0.5f, 0.0f, 1.0f);
      }
      auto a = static_cast<uint32_t>(std::lround(cover * color.a));
      px[y * (out->pitch / 4) + x] =
          a << 24 | static_cast<uint32_t>(color.r) << 16 | static_cast<uint32_t>(color.g) << 8 | color.b;
    }
  return out;
}

}  // namespace zk::render
