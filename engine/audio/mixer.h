#pragma once
// The mixer: sums the active voices into an interleaved float buffer. It runs on SDL's audio
// thread in windowed runs and directly in tests; it allocates nothing and takes no locks itself.

#include <cstdint>
#include <span>

#include "engine/audio/audio_clip.h"

namespace tf {

/// One playing clip as the mixer sees it.
struct MixVoice {
  const AudioClip* clip = nullptr;
  double position = 0;  // in clip frames (fractional when the rates differ)
  float volume = 1;     // 0..1
  bool loop = false;
  bool active = false;  // cleared by the mixer when a one-off voice reaches its end
};

/// Overwrites `out` (frames × `channels` floats at `outRate`) with the sum of the active voices
/// times `masterVolume`, advancing each voice; the result is clamped to -1..1.
void MixVoices(std::span<MixVoice> voices, std::span<float> out, int channels, int outRate, float masterVolume);

}  // namespace tf
