#pragma once
// The internal render scale: the fraction of the window's width and height the cameras are drawn
// at (the back end upscales the picture with a filter; the 2D layer stays at full resolution).
// RenderScaleChooser picks it from measured frame times so a software rasteriser holds the frame
// rate, with hysteresis so it does not hunt: it steps down after a run of slow frames, and up only
// when the frame time, scaled by the pixels a step up adds, would still leave room.

#include <array>
#include <cstddef>

namespace tf {

/// Range and step of the render scale.
inline constexpr float kMinRenderScale = 0.5f;
inline constexpr float kMaxRenderScale = 1.0f;
inline constexpr float kRenderScaleStep = 0.1f;

/// `scale` clamped to the range and rounded to the nearest step (0.5, 0.6, ... 1.0).
float SnapRenderScale(float scale);

class RenderScaleChooser {
 public:
  struct Options {
    /// The frame time to hold, seconds.
    float targetFrameSeconds = 1.0f / 60.0f;
    /// Frames whose median decides a step; a step waits for a full window of frames after it.
    int windowFrames = 30;
    /// Steps down when the median is above target * slowFactor.
    float slowFactor = 1.08f;
    /// Steps up when the median, times the pixels the step adds, stays below target * roomFactor.
    float roomFactor = 0.9f;
  };

  RenderScaleChooser();
  explicit RenderScaleChooser(const Options& options, float startScale = kMaxRenderScale);

  /// Feeds one frame's time (seconds, at the current scale); returns the scale to use from now on.
  float AddFrame(float seconds);
  float scale() const { return scale_; }
  /// Forgets the frames so far (after a pause, a scene load or a window resize).
  void Reset();
  /// The player's choice: a scale (snapped to the steps) that frame times no longer move, or 0
  /// to go back to choosing it from them, from the scale in use.
  void SetFixedScale(float scale);
  bool fixed() const { return fixed_; }

 private:
  static constexpr int kMaxWindow = 120;
  float Median();

  Options options_;
  float scale_;
  bool fixed_ = false;
  std::array<float, kMaxWindow> frames_{};
  std::array<float, kMaxWindow> sorted_{};
  int count_ = 0;
};

}  // namespace tf
