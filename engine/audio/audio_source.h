#pragma once
// A sound emitter on an object: a clip by asset name, volume, loop, play on enable, Play from the
// start, PlayOneShot layered over what plays, Stop, and whether anything still plays.

#include <memory>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace tf {

struct AudioClip;
class AudioSystem;

/// The mix a voice belongs to: each has its own volume (AudioSystem::SetBusVolume) between the
/// source's volume and the master volume. The music loops play on Music, everything else on Effects.
enum class AudioBus { Effects, Music };
inline constexpr int kAudioBusCount = 2;

class AudioSource : public Component {
  TF_COMPONENT(AudioSource, Component)

 public:
  /// The main clip, by asset name (resolved through the world's clip registry on Play).
  AssetRef clip;
  /// 0..1, applied to the main clip and every one-shot, also while they play.
  float volume = 1;
  bool loop = false;
  /// Which bus the source's voices play on (scene data says "Music" for music).
  AudioBus bus = AudioBus::Effects;
  /// Plays the main clip whenever the source becomes enabled and active.
  bool playOnAwake = true;

  static void Describe(ClassBuilder<AudioSource>& b);

  void OnEnable() override;
  void OnDisable() override;

  /// Plays the main clip from the beginning (restarting it if it plays).
  void Play();
  /// Plays `clipName` once at `volumeScale` × volume, over whatever this source plays.
  void PlayOneShot(std::string_view clipName, float volumeScale = 1);
  void PlayOneShot(const AssetRef& oneShot, float volumeScale = 1) { PlayOneShot(oneShot.name, volumeScale); }
  void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1);
  /// Ends the main clip and every one-shot of this source.
  void Stop();
  /// Whether the main clip or a one-shot of this source still plays.
  bool isPlaying() const;
  /// Seconds into the main clip.
  float time() const;

 private:
  AudioSystem& System() const;
};

}  // namespace tf

TF_ENUM_NAMES(tf::AudioBus, "Effects", "Music");
