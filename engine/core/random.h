#pragma once
// The one seedable random source. Whole numbers are drawn with the upper bound excluded; floats
// with both bounds included.

#include <cstdint>

#include "engine/core/math.h"

namespace tf {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);

  /// A whole number in [min, maxExclusive); min when the range is empty.
  int Range(int min, int maxExclusive);
  /// A float in [min, max].
  float Range(float min, float max);
  /// A float in [0, 1].
  float Value();
  /// A point inside the unit sphere / circle.
  Vec3 InsideUnitSphere();
  Vec2 InsideUnitCircle();
  /// A raw 32-bit draw.
  uint32_t NextU32();

 private:
  uint64_t state_ = 0;
  uint64_t inc_ = 0;
};

}  // namespace tf
