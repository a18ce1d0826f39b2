/*
 * Produces repeatable random numbers: the seed is spread over four state words and each draw steps
 * them, so equal seeds and equal calls give equal results.
 */
#include "platform/core/Random.h"

namespace zk {
namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

RandomSource::RandomSource(uint64_t seed) : seed_(seed) {
  uint64_t x = seed;
  // SplitMix moves x on with each call, so the words differ; from an all-zero state the generator
  // would give 0 forever.
  for (auto& s : s_) s = SplitMix(x);
}

uint64_t RandomSource::Next() {
  uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

int RandomSource::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened to 64 bits, because INT_MIN to INT_MAX spans more than an int can hold.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Rejection keeps every value equally likely.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  // The limit is a multiple of span. With 8-bit draws and span 10 it would be 250: draws of 250 to
  // 255 are repeated, leaving 25 for each remainder.
  uint64_t r;
  do r = Next();
  while (r >= limit);
  return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

float RandomSource::Value() {
  // 24 bits over [0, 2^24] so that both 0 and 1 can come out.
  uint64_t r = Next() % ((1u << 24) + 1);
  return static_cast<float>(r) / static_cast<float>(1u << 24);
}

}  // namespace zk
