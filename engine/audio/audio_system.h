#pragma once
// The audio of one world: the clip registry, the play state of every voice, the listener (master)
// volume, the bus volumes, the mute switch and the output device (the null device until the app
// hands over a real one). A voice is heard at its source's volume x its bus's volume x the master
// volume: the first two go to the device as the voice's volume, the master as the device's.
//
// Play state advances with unscaled time (sound is not slowed or frozen by the time scale), so a
// clip of length L started at unscaled time t reads playing while t <= now < t + L, on either
// device. The app stops stepping the world while it has no focus, which freezes that clock too.

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/system.h"

namespace tf {

class AudioSystem final : public EngineSystem {
 public:
  static constexpr size_t kMaxVoices = 64;

  AudioSystem();
  ~AudioSystem() override;

  /// The world's audio system, added on first use. Call it outside system hooks.
  static AudioSystem& Of(World& world);

  int Order() const override { return 500; }
  void AfterLateUpdate(World& world) override;

  /// Hands over the output device (null goes back to the null device).
  void UseDevice(std::unique_ptr<AudioDevice> device);

  // --- Clips ----------------------------------------------------------------------------------

  /// Folder searched for "<name>" and "<name>.wav" (content/sounds in the app).
  void SetSoundFolder(std::filesystem::path folder) { soundFolder_ = std::move(folder); }
  /// The clip called `name`: one added before, a WAV file in the sound folder, a registered
  /// recipe or a built-in one, in that order. A missing sound logs one error and gives a silent clip (length 0).
  std::shared_ptr<const AudioClip> Clip(std::string_view name);
  /// Registers a clip under its own name, replacing one of the same name.
  void AddClip(std::shared_ptr<const AudioClip> clip);
  /// Registers a recipe under `name`, rendered the first time the clip is asked for (a sound
  /// file of that name in the sound folder still comes first). A clip already made stays.
  void AddRecipe(std::string name, SynthRecipe recipe);
  /// Whether `name` is a registered recipe or clip (nothing is loaded or rendered).
  bool Knows(std::string_view name) const;

  // --- Listener -------------------------------------------------------------------------------

  /// Global volume 0..1; 0 silences everything.
  void SetListenerVolume(float volume);
  float listenerVolume() const { return listenerVolume_; }
  /// Volume 0..1 of every voice on `bus` (the music, or the effects), also of those playing.
  void SetBusVolume(AudioBus bus, float volume);
  float busVolume(AudioBus bus) const { return busVolumes_[static_cast<size_t>(bus)]; }
  /// Silences the output without touching the listener volume (focus loss).
  void SetMuted(bool muted);
  bool muted() const { return muted_; }

  // --- Used by AudioSource --------------------------------------------------------------------

  /// Starts the source's main clip from the beginning, ending the one it played before.
  void PlayMain(const AudioSource& source, std::shared_ptr<const AudioClip> clip, bool loop, double now);
  /// Plays `clip` once over whatever the source plays.
  void PlayOneShot(const AudioSource& source, std::shared_ptr<const AudioClip> clip, float volumeScale, double now);
  /// Ends every voice of the source (main clip and one-shots).
  void StopSource(const AudioSource& source);
  /// Whether any voice of the source is still within its clip at `now`.
  bool IsPlaying(const AudioSource& source, double now) const;
  /// Seconds into the source's main clip at `now` (0 when it plays none).
  double TimeOf(const AudioSource& source, double now) const;
  /// Voices within their clips at `now` (all sources).
  int PlayingVoiceCount(double now) const;

 private:
  struct Voice {
    const AudioSource* source = nullptr;
    std::shared_ptr<const AudioClip> clip;
    double startedAt = 0;
    double length = 0;
    float volumeScale = 1;
    float sentVolume = -1;  // last volume handed to the device
    bool loop = false;
    bool main = false;
    int deviceVoice = -1;
  };
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  static bool Finished(const Voice& v, double now);
  void StartVoice(Voice v);
  void EndVoice(size_t index, bool stopDevice = true);
  void ApplyMaster();
  /// What the device plays the voice at: its source's volume x its one-shot scale x its bus.
  float DeviceVolume(const Voice& v) const;

  std::unique_ptr<AudioDevice> device_;
  std::vector<Voice> voices_;
  std::unordered_map<std::string, std::shared_ptr<const AudioClip>, NameHash, std::equal_to<>> clips_;
  std::unordered_map<std::string, SynthRecipe, NameHash, std::equal_to<>> recipes_;
  std::filesystem::path soundFolder_;
  float listenerVolume_ = 1;
  std::array<float, kAudioBusCount> busVolumes_{1, 1};
  bool muted_ = false;
};

}  // namespace tf
