#pragma once
#include <cstdint>

namespace zk {

// The one random source of the engine (xoshiro256**, seeded by splitmix64), so that one seed
// replays every shuffle, scramble, track and chance test.
class RandomSource {
 public:
  explicit RandomSource(uint64_t seed);
  uint64_t Next();
  // Uniform integer in [minInclusive, maxExclusive); returns minInclusive for an empty range.
  int Range(int minInclusive, int maxExclusive);
  // Uniform float in [0, 1], both ends included.
  float Value();
  uint64_t Seed() const { return seed_; }

 private:
  uint64_t seed_;
  uint64_t s_[4];
};

}  // namespace zk
