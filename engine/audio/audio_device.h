#pragma once
// Where voices are heard. The null device (headless runs, tests) hears nothing; the SDL device
// mixes them on SDL's audio thread. Play state (is-playing, time) does not come from the device:
// the audio system keeps it on the main thread from the clip lengths, so both devices agree.

#include <memory>

#include "engine/audio/audio_clip.h"

namespace tf {

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  /// Starts a voice; returns its handle, or -1 when none is free.
  virtual int Start(std::shared_ptr<const AudioClip> clip, float volume, bool loop) = 0;
  virtual void Stop(int voice) = 0;
  virtual void SetVolume(int voice, float volume) = 0;
  /// Listener volume times the mute switch.
  virtual void SetMasterVolume(float volume) = 0;
  /// Once per frame on the main thread: hands volume changes over and reclaims finished voices.
  virtual void Update() {}
};

/// Hears nothing; hands out handles so callers need not tell it apart.
class NullAudioDevice final : public AudioDevice {
 public:
  int Start(std::shared_ptr<const AudioClip>, float, bool) override { return next_++ & 0x7fffffff; }
  void Stop(int) override {}
  void SetVolume(int, float) override {}
  void SetMasterVolume(float) override {}

 private:
  int next_ = 0;
};

}  // namespace tf
