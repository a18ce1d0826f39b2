#pragma once
#include <cstdint>

namespace zk {

// Game time is injected by the host one frame at a time; the engine never reads a wall clock.
struct GameTime {
  double time = 0;          // scaled seconds since launch; halts while timeScale is 0
  double unscaledTime = 0;  // seconds since launch
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  uint64_t frameCount = 0;

  void Advance(float dt) {
    unscaledDeltaTime = dt;
    unscaledTime += static_cast<double>(dt);
    deltaTime = dt * timeScale;
    time += static_cast<double>(deltaTime);
    ++frameCount;
  }
};

// Sums of 1/60 never land exactly on 0.5 or 1.0; a wait is due within this margin.
inline constexpr double kTimeEpsilon = 1e-6;

}  // namespace zk
