#pragma once
// The smoothing of key-driven axes: the value moves towards the pressed direction at
// `sensitivity` units per second and falls back to 0 at `gravity` units per second; with `snap`,
// pressing the opposite direction first jumps to 0.

#include <algorithm>

namespace tf {

/// The axis value one frame of `dt` seconds after `value`, with `target` in {-1, 0, 1}.
inline float SmoothKeyAxis(float value, float target, float sensitivity, float gravity, bool snap, float dt) {
  auto moveTowards = [](float from, float to, float step) {
    return from < to ? std::min(from + step, to) : std::max(from - step, to);
  };
  if (target != 0) {
    if (snap && value != 0 && (value > 0) != (target > 0)) value = 0;
    return moveTowards(value, target, sensitivity * dt);
  }
  return moveTowards(value, 0, gravity * dt);
}

}  // namespace tf
