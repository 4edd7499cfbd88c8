#pragma once
// The engine's clock. Game time advances by the scaled frame time; the fixed step runs the physics.

#include <cmath>
#include <cstdint>

namespace tf {

class Time {
 public:
  /// Scaled seconds of the current frame (the fixed step while inside a fixed step).
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  /// Scaled seconds since start, as of the beginning of this frame (fixed time inside a fixed step).
  double time() const { return inFixedStep_ ? fixedTime_ : time_; }
  double unscaledTime() const { return unscaledTime_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  /// Refuses (keeps the current step, returns false) zero, negative and non-finite steps.
  bool SetFixedDeltaTime(float s) {
    if (!(std::isfinite(s) && s > 0)) return false;
    fixedDeltaTime_ = s;
    return true;
  }
  /// Most fixed steps one frame runs; a longer backlog is dropped (with a warning), so a step far
  /// shorter than the frame cannot stall the game. The default never bites at a 1/60 s step
  /// within the longest frame (20 steps).
  int maximumFixedStepsPerFrame() const { return maximumFixedStepsPerFrame_; }
  /// Refuses (returns false) a cap below 1.
  bool SetMaximumFixedStepsPerFrame(int n) {
    if (n < 1) return false;
    maximumFixedStepsPerFrame_ = n;
    return true;
  }
  /// Scaled seconds of fixed steps run since start (fixed time inside a fixed step). Dropped steps
  /// count as run, so it stays within one fixed step of `time()` after a drop.
  double fixedTime() const { return fixedTime_; }
  /// An exponentially smoothed frame time.
  float smoothDeltaTime() const { return smoothDeltaTime_; }
  /// Frames begun since start (1 during the first frame).
  int64_t frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }
  /// Longest scaled frame the simulation advances at once (so a stall cannot spiral).
  float maximumDeltaTime() const { return maximumDeltaTime_; }

 private:
  friend class World;
  double time_ = 0;
  double unscaledTime_ = 0;
  double fixedTime_ = 0;
  double fixedAccumulator_ = 0;
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  float smoothDeltaTime_ = 0;
  float timeScale_ = 1;
  float fixedDeltaTime_ = 0.02f;
  float maximumDeltaTime_ = 1.0f / 3.0f;
  int maximumFixedStepsPerFrame_ = 25;
  int64_t frameCount_ = 0;
  bool inFixedStep_ = false;
  bool droppingFixedSteps_ = false;  // the previous frame dropped steps (one warning per run of drops)
};

}  // namespace tf
