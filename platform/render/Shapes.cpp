#include "platform/render/Shapes.h"

#include <algorithm>
#include <cmath>

namespace zk::render {

float RoundedRectDistance(float px, float py, float halfW, float halfH, float radius) {
  float qx = std::abs(px) - (halfW - radius);
  float qy = std::abs(py) - (halfH - radius);
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

namespace {

uint8_t Lerp(uint8_t a, uint8_t b, float t) {
  return static_cast<uint8_t>(static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t + 0.5f);
}

Color Mix(Color a, Color b, float t) { return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)}; }

// `over` laid on `under`, both straight alpha.
Color Over(Color over, float overCoverage, Color under) {
  float oa = over.a / 255.0f * overCoverage, ua = under.a / 255.0f;
  float a = oa + ua * (1 - oa);
  if (a <= 0) return {0, 0, 0, 0};
  auto ch = [&](uint8_t o, uint8_t u) {
    return static_cast<uint8_t>(std::clamp((o * oa + u * ua * (1 - oa)) / a, 0.0f, 255.0f) + 0.5f);
  };
  return {ch(over.r, under.r), ch(over.g, under.g), ch(over.b, under.b), static_cast<uint8_t>(a * 255.0f + 0.5f)};
}

}  // namespace

SurfacePtr DrawShape(const ShapeStyle& st) {
  SurfacePtr s = NewSurface(st.width, st.height);
  if (!s) return s;
  float hw = st.width / 2.0f, hh = st.height / 2.0f;
  float r = std::clamp(st.radius, 0.0f, std::min(hw, hh));
  auto* px = static_cast<uint32_t*>(s->pixels);
  int stride = s->pitch / 4;
  for (int y = 0; y < st.height; ++y) {
    float t = st.height > 1 ? static_cast<float>(y) / static_cast<float>(st.height - 1) : 0.0f;
    Color fill = Mix(st.top, st.bottom, t);
    for (int x = 0; x < st.width; ++x) {
      float d = RoundedRectDistance(x + 0.5f - hw, y + 0.5f - hh, hw, hh, r);
      float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
      if (cover <= 0) continue;
      Color c = fill;
      c.a = static_cast<uint8_t>(c.a * cover + 0.5f);
      if (st.outline && st.outlineWidth > 0) {
        // A ring inside the edge, smooth on both of its sides.
        float ring = std::clamp(0.5f - (std::abs(d + st.outlineWidth / 2) - st.outlineWidth / 2), 0.0f, 1.0f);
        c = Over(*st.outline, ring, c);
      }
      px[y * stride + x] = static_cast<uint32_t>(c.a) << 24 | static_cast<uint32_t>(c.r) << 16 |
                           static_cast<uint32_t>(c.g) << 8 | c.b;
    }
  }
  return s;
}

int ShadowPad(float blur) { return static_cast<int>(std::ceil(blur)) + 1; }

SurfacePtr DrawShadow(int width, int height, float radius, float blur, Color color, bool hole, Vec2 holeShift) {
  int pad = ShadowPad(blur);
  SurfacePtr s = NewSurface(width + 2 * pad, height + 2 * pad);
  if (!s) return s;
  float hw = width / 2.0f, hh = height / 2.0f;
  float r = std::clamp(radius, 0.0f, std::min(hw, hh));
  float sigma = std::max(blur / 2.5f, 0.5f);
  auto* px = static_cast<uint32_t*>(s->pixels);
  int stride = s->pitch / 4;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      float px0 = x + 0.5f - pad - hw, py0 = y + 0.5f - pad - hh;
      if (hole && RoundedRectDistance(px0 - holeShift.x, py0 - holeShift.y, hw, hh, r) < -1.0f) continue;
      float d = RoundedRectDistance(px0, py0, hw, hh, r);
      // Roughly a blurred edge: half strength on the outline, fading out over `blur`.
      float a = 0.5f * std::erfc(d / (sigma * 1.41421356f));
      auto alpha = static_cast<uint32_t>(std::clamp(a, 0.0f, 1.0f) * color.a + 0.5f);
      px[y * stride + x] = alpha << 24 | static_cast<uint32_t>(color.r) << 16 | static_cast<uint32_t>(color.g) << 8 | color.b;
    }
  return s;
}

}  // namespace zk::render
