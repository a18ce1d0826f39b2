#pragma once
// How a card moves in each animator state, as a function of the time the state has played.
#include <string_view>

#include "platform/base/Geometry.h"

namespace zk::render {

struct Motion {
  float scale = 1;      // about the card's centre
  float shiftX = 0;     // sideways, as a share of the card's width
  float alpha = 1;      // the card and everything on it
  Color tint{255, 255, 255, 255};  // multiplies the card's own face
  float glow = 0;       // strength of the halo behind the card
  Color glowColor{90, 220, 120, 255};
};

inline constexpr double kRemoveSeconds = 0.3;

// "Remove" shrinks and fades the card away, "Select" (a wrong touch) shakes it and blushes it
// red, "Unselect" (the right one) pops it up with a green halo and settles; "Idle" rests.
Motion CardMotion(std::string_view state, double elapsed);

}  // namespace zk::render
