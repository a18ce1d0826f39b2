#include "Assets/Scene/CardMotions.h"

namespace scene {
namespace {

using zk::Ease;
using zk::MotionClip;
using zk::Segment;
using zk::Track;

Track Keyed(std::initializer_list<Segment> segments) { return Track{segments, 0, 0}; }

MotionClip Remove() {
  constexpr double kSeconds = 0.3;
  MotionClip c;
  c.scale = Keyed({{0, kSeconds, 1, -1, Ease::InOut}});
  c.alpha = Keyed({{0, kSeconds, 1, -1, Ease::Linear}});
  return c;
}

MotionClip Select() {
  constexpr double kShake = 0.45, kBlush = 0.08;
  MotionClip c;
  // Nine swings a second, 7% of the card's width at first, dying away.
  c.offsetX = Track{{{0, kShake, 1, -1, Ease::Linear}}, 0.07f, 9};
  // Green and blue drain, so the face turns red.
  c.tintG = Keyed({{0, kBlush, 255, -140, Ease::Linear}});
  c.tintB = c.tintG;
  return c;
}

MotionClip Unselect() {
  constexpr double kRise = 0.12, kSettle = 0.45, kGlowFade = 0.7;
  MotionClip c;
  c.scale = Keyed({{0, kRise, 1, 0.15f, Ease::Out}, {kRise, kSettle, 1.15f, -0.15f, Ease::InOut}});
  // The halo flares with the pop and is gone by the time the next card comes.
  c.glow = Keyed({{0, kRise, 0, 1, Ease::Linear}, {kRise, kRise + kGlowFade, 1, -1, Ease::InOut}});
  c.glowColor = {90, 220, 120, 255};
  return c;
}

}  // namespace

const zk::SharedMotionClips& CardMotions() {
  static const zk::SharedMotionClips clips = std::make_shared<const zk::MotionClips>(
      zk::MotionClips{{"Remove", Remove()}, {"Select", Select()}, {"Unselect", Unselect()}});
  return clips;
}

}  // namespace scene
