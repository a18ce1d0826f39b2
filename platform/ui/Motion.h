#pragma once
// Short keyed motions an animator plays by state name, and what they give at a moment.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Geometry.h"

namespace zk {

// What a motion does to a node and everything on it at one moment.
struct Motion {
  float scale = 1;  // about the node's centre
  Vec2 offset;      // as a share of the node's size
  float alpha = 1;
  Color tint{255, 255, 255, 255};  // multiplies the node's own face
  float glow = 0;                  // strength of the halo behind the node
  Color glowColor{255, 255, 255, 255};
};

enum class Ease { Linear, Out, InOut };

// From `start` to `end` seconds into the clip the value goes from `from` by `change`.
struct Segment {
  double start = 0;
  double end = 0;
  float from = 0;
  float change = 0;
  Ease ease = Ease::Linear;
};

// One property over time: segments in time order, the first value held before them and the
// last one after. A track that shakes swings as `shake * value * sin(2 pi hz t)`.
struct Track {
  std::vector<Segment> segments;
  float shake = 0;
  double shakeHz = 0;

  bool Empty() const { return segments.empty(); }
  float At(double t) const;
};

// Tracks left empty leave their property as it rests.
struct MotionClip {
  Track scale, offsetX, offsetY, alpha, tintR, tintG, tintB, glow;
  Color glowColor{255, 255, 255, 255};

  Motion At(double elapsed) const;
  // Seconds until every track rests (a clip still moving needs a new frame every frame).
  double Length() const;
};

// State name -> clip; shared by a template and every copy of it.
using MotionClips = std::map<std::string, MotionClip, std::less<>>;
using SharedMotionClips = std::shared_ptr<const MotionClips>;

}  // namespace zk
