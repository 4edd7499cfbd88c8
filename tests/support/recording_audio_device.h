#pragma once
// An audio device for tests that hears nothing and remembers everything asked of it: each voice
// started (clip, volume, loop), its latest volume, whether it was stopped, and the master volume.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"

namespace tf::test {

class RecordingAudioDevice final : public AudioDevice {
 public:
  struct Voice {
    std::string clip;
    double length = 0;
    float volume = 0;  // the latest one handed over
    bool loop = false;
    bool stopped = false;
  };
  struct Log {
    std::vector<Voice> voices;  // the handle is the index
    float master = -1;
    /// Voices started with `clip`.
    int Started(const std::string& clip) const {
      int n = 0;
      for (const Voice& v : voices) n += v.clip == clip;
      return n;
    }
    /// The last voice of `clip`, or null.
    const Voice* Last(const std::string& clip) const {
      for (auto it = voices.rbegin(); it != voices.rend(); ++it)
        if (it->clip == clip) return &*it;
      return nullptr;
    }
  };

  explicit RecordingAudioDevice(std::shared_ptr<Log> log) : log_(std::move(log)) {}
  int Start(std::shared_ptr<const AudioClip> clip, float volume, bool loop) override {
    log_->voices.push_back({clip ? clip->name : "", clip ? clip->length() : 0, volume, loop, false});
    return static_cast<int>(log_->voices.size()) - 1;
  }
  void Stop(int voice) override {
    if (Valid(voice)) log_->voices[static_cast<size_t>(voice)].stopped = true;
  }
  void SetVolume(int voice, float volume) override {
    if (Valid(voice)) log_->voices[static_cast<size_t>(voice)].volume = volume;
  }
  void SetMasterVolume(float volume) override { log_->master = volume; }

 private:
  bool Valid(int voice) const { return voice >= 0 && static_cast<size_t>(voice) < log_->voices.size(); }
  std::shared_ptr<Log> log_;
};

}  // namespace tf::test
