/*
 * Works out what a keyed motion gives at one moment. MotionClip::At samples its tracks through
 * Track::At, which picks a segment and eases within it; an empty track leaves its property at
 * rest. Nothing is kept between calls, so moments may be asked for in any order.
 */
#include "platform/ui/Motion.h"

#include <algorithm>
#include <cmath>

namespace zk {
namespace {

float Clamp01(double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); }

float Eased(Ease ease, float t) {
  switch (ease) {
    case Ease::Out: return 1 - (1 - t) * (1 - t);
    case Ease::InOut: return t * t * (3 - 2 * t);
    case Ease::Linear: break;
  }
  return t;
}

// Without a track the channel is 255, which changes nothing when multiplied. Fractions are cut
// off: 127.9 gives 127.
uint8_t Channel(const Track& track, double t) {
  return track.Empty() ? uint8_t{255} : static_cast<uint8_t>(std::clamp(track.At(t), 0.0f, 255.0f));
}

}  // namespace

float Track::At(double t) const {
  if (segments.empty()) return 0;
  // The segment still running at t, or the last one, held at its end.
  const Segment* seg = &segments.back();
  for (const Segment& s : segments)
    if (t < s.end) {
      seg = &s;
      break;
    }
  double length = seg->end - seg->start;
  // Before the segment starts this clamps to 0, so `from` is held. A segment of no length goes
  // straight to its end value instead of dividing by zero.
  float u = length > 0 ? Clamp01((t - seg->start) / length) : 1.0f;
  float value = seg->from + seg->change * Eased(seg->ease, u);
  if (shakeHz > 0) value = shake * value * static_cast<float>(std::sin(t * 2 * 3.14159265 * shakeHz));
  return value;
}

Motion MotionClip::At(double elapsed) const {
  double t = std::max(elapsed, 0.0);
  Motion m;
  if (!scale.Empty()) m.scale = scale.At(t);
  if (!offsetX.Empty()) m.offset.x = offsetX.At(t);
  if (!offsetY.Empty()) m.offset.y = offsetY.At(t);
  if (!alpha.Empty()) m.alpha = alpha.At(t);
  m.tint = {Channel(tintR, t), Channel(tintG, t), Channel(tintB, t), 255};
  if (!glow.Empty()) m.glow = glow.At(t);
  m.glowColor = glowColor;
  return m;
}

double MotionClip::Length() const {
  double end = 0;
  for (const Track* t : {&scale, &offsetX, &offsetY, &alpha, &tintR, &tintG, &tintB, &glow})
    for (const Segment& s : t->segments) end = std::max(end, s.end);
  return end;
}

}  // namespace zk
