/*
 * Resamples, scales and sums clips into one interleaved buffer. MixVoices takes the voices in turn
 * and, for each output frame, adds SampleAt's interpolated value and moves the voice's position
 * on. Position and the active flag live in the caller's voices, so playback carries on from one
 * call to the next.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace tf {
namespace {

// The sample of `channel` at fractional frame `pos`, linearly interpolated; mono feeds both sides.
float SampleAt(const AudioClip& c, double pos, int channel, int64_t frames, bool loop) {
  int64_t i0 = static_cast<int64_t>(pos);
  int64_t i1 = i0 + 1;
  // A loop blends its last frame towards frame 0; a one-off holds its last frame instead of
  // reading past the samples.
  if (i1 >= frames) i1 = loop ? 0 : frames - 1;
  const float frac = static_cast<float>(pos - static_cast<double>(i0));
  const int ch = c.channels == 1 ? 0 : std::min(channel, c.channels - 1);
  const float a = c.samples[static_cast<size_t>(i0 * c.channels + ch)];
  const float b = c.samples[static_cast<size_t>(i1 * c.channels + ch)];
  return a + (b - a) * frac;
}

}  // namespace

void MixVoices(std::span<MixVoice> voices, std::span<float> out, int channels, int outRate, float masterVolume) {
  std::fill(out.begin(), out.end(), 0.0f);
  if (channels <= 0 || outRate <= 0) return;
  const size_t frames = out.size() / static_cast<size_t>(channels);
  const float master = std::isfinite(masterVolume) ? std::max(0.0f, masterVolume) : 0.0f;

  for (MixVoice& v : voices) {
    if (!v.active) continue;
    const AudioClip* clip = v.clip;
    const int64_t clipFrames = clip ? clip->frames() : 0;
    if (clipFrames <= 0 || clip->sampleRate <= 0) {
      v.active = false;
      continue;
    }
    // A 24000 Hz clip on a 48000 Hz output advances 0.5 clip frames per output frame.
    const double step = static_cast<double>(clip->sampleRate) / outRate;
    const float gain = v.volume * master;
    for (size_t f = 0; f < frames; ++f) {
      if (v.position >= static_cast<double>(clipFrames)) {
        if (!v.loop) {
          v.active = false;
          break;
        }
        // Keeps the fraction: a 100-frame loop at 100.5 resumes at 0.5.
        v.position = std::fmod(v.position, static_cast<double>(clipFrames));
      }
      // A silent voice still advances below, so it keeps its place in time.
      if (gain > 0)
        for (int ch = 0; ch < channels; ++ch)
          out[f * channels + ch] += gain * SampleAt(*clip, v.position, ch, clipFrames, v.loop);
      v.position += step;
    }
    if (v.active && !v.loop && v.position >= static_cast<double>(clipFrames)) v.active = false;
  }
  for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
}

}  // namespace tf
