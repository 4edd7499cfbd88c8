#include "engine/render/render_scale.h"

#include <algorithm>
#include <cmath>

namespace tf {

float SnapRenderScale(float scale) {
  if (!std::isfinite(scale)) return kMaxRenderScale;
  const float clamped = std::clamp(scale, kMinRenderScale, kMaxRenderScale);
  const float steps = std::round((clamped - kMinRenderScale) / kRenderScaleStep);
  return std::min(kMaxRenderScale, kMinRenderScale + steps * kRenderScaleStep);
}

RenderScaleChooser::RenderScaleChooser() : RenderScaleChooser(Options{}) {}

RenderScaleChooser::RenderScaleChooser(const Options& options, float startScale)
    : options_(options), scale_(SnapRenderScale(startScale)) {
  options_.windowFrames = std::clamp(options_.windowFrames, 1, kMaxWindow);
}

void RenderScaleChooser::Reset() { count_ = 0; }

void RenderScaleChooser::SetFixedScale(float scale) {
  fixed_ = std::isfinite(scale) && scale > 0;
  if (fixed_) scale_ = SnapRenderScale(scale);
  count_ = 0;
}

float RenderScaleChooser::Median() {
  std::copy_n(frames_.begin(), count_, sorted_.begin());
  const auto middle = sorted_.begin() + count_ / 2;
  std::nth_element(sorted_.begin(), middle, sorted_.begin() + count_);
  return *middle;
}

float RenderScaleChooser::AddFrame(float seconds) {
  if (fixed_ || !std::isfinite(seconds) || seconds <= 0) return scale_;  // a broken clock reading decides nothing
  frames_[static_cast<size_t>(count_++)] = seconds;
  if (count_ < options_.windowFrames) return scale_;
  const float median = Median();
  count_ = 0;  // every decision waits for a fresh window, so a step is measured before the next
  const float target = options_.targetFrameSeconds;
  if (median > target * options_.slowFactor && scale_ > kMinRenderScale) {
    scale_ = SnapRenderScale(scale_ - kRenderScaleStep);
  } else if (scale_ < kMaxRenderScale) {
    // The frame's cost on a software rasteriser grows with the pixels drawn: predict the next
    // step's from the area it adds, and only take it with room to spare.
    const float up = SnapRenderScale(scale_ + kRenderScaleStep);
    const float predicted = median * (up * up) / (scale_ * scale_);
    if (predicted < target * options_.roomFactor) scale_ = up;
  }
  return scale_;
}

}  // namespace tf
