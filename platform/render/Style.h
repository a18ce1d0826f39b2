#pragma once
// The renderer's own constants of the look, and the small helpers its files share.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/base/Geometry.h"

namespace zk::render {

inline constexpr Color kShadowColor{20, 10, 50, 80};
inline constexpr Color kFocusRing{255, 214, 90, 255};
inline constexpr Color kLetterbox{12, 10, 20, 255};        // the window around the canvas
inline constexpr Color kPressedShade{200, 200, 200, 255};  // multiplies a held button's colour

// A soft shadow: blur grows with the shape, the shadow falls a little below it (design units).
inline float ShadowBlur(float minSide) { return std::clamp(minSide * 0.05f, 6.0f, 36.0f); }
inline float ShadowDrop(float blur) { return blur * 0.45f; }
inline float OutlineWidthPx(float scale) { return std::max(1.5f, 4.0f * scale); }

inline int Px(float v) { return std::max(1, static_cast<int>(std::lround(v))); }

inline std::string Hex(Color c) {
  char buf[12];
  std::snprintf(buf, sizeof buf, "%02x%02x%02x%02x", c.r, c.g, c.b, c.a);
  return buf;
}

inline Color Multiply(Color a, Color b) {
  auto m = [](uint8_t x, uint8_t y) { return static_cast<uint8_t>((x * y + 127) / 255); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

inline constexpr Color kWhite{255, 255, 255, 255};

}  // namespace zk::render
