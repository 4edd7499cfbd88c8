/*
 * Turns a seed into a repeatable stream of 32-bit draws and derives whole numbers, floats and
 * points from it. Each draw advances the same state, so results depend on the order of calls too.
 */
#include "engine/core/random.h"

#include <algorithm>

namespace tf {

// PCG32: small, fast and the same on every platform, so a seed replays a run exactly.
void Random::Seed(uint64_t seed) {
  state_ = 0;
  // The generator needs an odd increment to run through its full period.
  inc_ = (seed << 1u) | 1u;
  NextU32();
  state_ += seed + 0x853c49e6748fea9bULL;
  NextU32();
}

uint32_t Random::NextU32() {
  const uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const uint32_t rot = static_cast<uint32_t>(old >> 59u);
  // The mask makes the left shift 0 instead of an undefined 32 when rot is 0.
  return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  // Lemire's multiply-and-reject: unbiased for every span.
  uint64_t m = static_cast<uint64_t>(NextU32()) * span;
  uint32_t low = static_cast<uint32_t>(m);
  // Range(2, 5) has span 3 and threshold 1, so only low == 0 is redrawn. The threshold is below
  // span, so a larger low skips the division.
  if (low < span) {
    const uint32_t threshold = static_cast<uint32_t>((0x100000000ULL - span) % span);
    while (low < threshold) {
      m = static_cast<uint64_t>(NextU32()) * span;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(m >> 32));
}

float Random::Value() { return static_cast<float>(static_cast<double>(NextU32()) / 4294967295.0); }

float Random::Range(float min, float max) {
  if (max < min) std::swap(min, max);
  return std::clamp(min + (max - min) * Value(), min, max);
}

Vec3 Random::InsideUnitSphere() {
  // Redrawing points outside the sphere keeps the density even, but the number of draws used
  // varies.
  for (;;) {
    const Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vec2 Random::InsideUnitCircle() {
  for (;;) {
    const Vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

}  // namespace tf
