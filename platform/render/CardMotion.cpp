/*
 * Works out a card's scale, shift, fade, tint and glow from a state name and its played time
 * alone; nothing is kept between calls, and an unmatched name leaves the resting defaults.
 */
#include "platform/render/CardMotion.h"

#include <algorithm>
#include <cmath>

namespace zk::render {
namespace {

float Clamp01(double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); }
float EaseOut(float t) { return 1 - (1 - t) * (1 - t); }
float EaseInOut(float t) { return t * t * (3 - 2 * t); }

}  // namespace

Motion CardMotion(std::string_view state, double elapsed) {
  Motion m;
  // The sine in the shake is not clamped, so a negative time would still move the card.
  elapsed = std::max(elapsed, 0.0);
  if (state == "Remove") {
    float t = Clamp01(elapsed / kRemoveSeconds);
    m.scale = 1 - EaseInOut(t);
    m.alpha = 1 - t;
  } else if (state == "Select") {
    constexpr double kShake = 0.45;
    float left = 1 - Clamp01(elapsed / kShake);
    // Nine swings a second, about four before `left` reaches 0 at 0.45 s and holds the card still.
    m.shiftX = 0.07f * left * static_cast<float>(std::sin(elapsed * 2 * 3.14159265 * 9));
    auto red = static_cast<uint8_t>(255 - 140 * Clamp01(elapsed / 0.08));
    m.tint = {255, red, red, 255};
  } else if (state == "Unselect") {
    constexpr double kRise = 0.12, kSettle = 0.45;
    // Both halves give 1.15 at 0.12 s, so the size does not jump; the glow outlasts the settling,
    // to 0.82 s.
    if (elapsed < kRise)
      m.scale = 1 + 0.15f * EaseOut(Clamp01(elapsed / kRise));
    else
      m.scale = 1.15f - 0.15f * EaseInOut(Clamp01((elapsed - kRise) / (kSettle - kRise)));
    // The halo flares with the pop and is gone by the time the next card comes.
    m.glow = elapsed < kRise ? Clamp01(elapsed / kRise) : 1 - EaseInOut(Clamp01((elapsed - kRise) / 0.7));
  }
  return m;
}

}  // namespace zk::render
