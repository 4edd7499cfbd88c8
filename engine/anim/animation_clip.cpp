/*
 * Folds a running clip time, which may be negative, into a position within a single pass.
 */
#include "engine/anim/animation_clip.h"

#include <cmath>

namespace tf {

float WrapTime(float time, float length, WrapMode mode) {
  if (!(length > 0)) return 0;
  switch (mode) {
    case WrapMode::Loop: {
      float t = std::fmod(time, length);
      return t < 0 ? t + length : t;
    }
    case WrapMode::PingPong: {
      float t = std::fmod(time, 2 * length);
      // With length 2, time 3 stays 3 and folds back to 1; time -1 becomes 3, also 1.
      if (t < 0) t += 2 * length;
      return t <= length ? t : 2 * length - t;
    }
    case WrapMode::Default:
    case WrapMode::Once:
    case WrapMode::ClampForever:
      break;
  }
  return time < 0 ? 0 : (time > length ? length : time);
}

}  // namespace tf
