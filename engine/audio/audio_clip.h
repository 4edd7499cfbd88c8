#pragma once
// A sound in memory: interleaved float samples in -1..1 at a sample rate, mono or stereo.
// Clips are immutable once made and shared between sources and the mixer.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tf {

/// The mixer's own format: clips are made or converted to it when loaded.
inline constexpr int kMixRate = 44100;

struct AudioClip {
  std::string name;
  int sampleRate = kMixRate;
  int channels = 1;            // 1 or 2
  std::vector<float> samples;  // interleaved frames

  int64_t frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
  /// Length in seconds.
  double length() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

/// A clip without samples (length 0): what a missing sound plays.
std::shared_ptr<AudioClip> MakeSilentClip(std::string name);

}  // namespace tf
