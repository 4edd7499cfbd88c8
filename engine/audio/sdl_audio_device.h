#pragma once
// The SDL audio device: a fixed set of voice slots mixed by MixVoices in SDL's callback. The main
// thread changes slots only while holding SDL's device lock (the callback runs under the same
// lock), and clips are released on the main thread, never on the audio thread.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/audio/audio_device.h"
#include "engine/audio/mixer.h"

namespace tf {

class SdlAudioDevice final : public AudioDevice {
 public:
  static constexpr int kVoices = 64;

  /// Opens the default output (SDL's audio subsystem must be initialised); null, logged, when
  /// there is none, so the caller can fall back to the null device.
  static std::unique_ptr<SdlAudioDevice> Open();
  ~SdlAudioDevice() override;

  int Start(std::shared_ptr<const AudioClip> clip, float volume, bool loop) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;
  void SetMasterVolume(float volume) override;
  void Update() override;

 private:
  struct Slot {
    MixVoice voice;
    std::shared_ptr<const AudioClip> clip;  // keeps voice.clip alive; touched on the main thread only
    uint32_t generation = 0;
  };
  SdlAudioDevice() = default;
  static void Callback(void* self, uint8_t* stream, int bytes);
  Slot* Find(int handle);

  uint32_t device_ = 0;
  int channels_ = 2;
  int rate_ = kMixRate;
  float master_ = 1;  // read by the callback under the device lock
  std::array<Slot, kVoices> slots_{};
  std::array<MixVoice, kVoices> mixing_{};
};

}  // namespace tf
