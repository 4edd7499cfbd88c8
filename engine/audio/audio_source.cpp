/*
 * Turns calls on the component into requests to the world's AudioSystem, which holds the voices;
 * the source itself keeps no play state. Play calls may create the system, while stopping and
 * querying only look it up and take a missing one to mean nothing plays. Starts and queries must
 * pass the same unscaled clock, because play time is the difference between the two.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"
#include "engine/core/component_registration.h"
#include "engine/core/world.h"

namespace tf {

TF_REGISTER_COMPONENT(AudioSource);

void AudioSource::Describe(ClassBuilder<AudioSource>& b) {
  b.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("loop", &AudioSource::loop)
      .Field("bus", &AudioSource::bus)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Message("Play", &AudioSource::Play)
      .Message("Stop", &AudioSource::Stop);
}

AudioSystem& AudioSource::System() const { return AudioSystem::Of(world()); }

void AudioSource::OnEnable() {
  if (playOnAwake && !clip.Empty()) Play();
}

void AudioSource::OnDisable() {
  // Also runs while the world is torn down; the systems outlive every object.
  if (AudioSystem* s = world().GetSystem<AudioSystem>()) s->StopSource(*this);
}

void AudioSource::Play() {
  AudioSystem& s = System();
  if (clip.Empty()) {
    // Ends the one-shots as well, unlike a normal restart, which replaces only the main voice.
    s.StopSource(*this);
    return;
  }
  // The voice gets loop as it is now; changing the field later affects only the next Play, whereas
  // volume and bus are read while it plays.
  s.PlayMain(*this, s.Clip(clip.name), loop, world().time().unscaledTime());
}

void AudioSource::PlayOneShot(std::string_view clipName, float volumeScale) {
  if (clipName.empty()) return;
  AudioSystem& s = System();
  s.PlayOneShot(*this, s.Clip(clipName), volumeScale, world().time().unscaledTime());
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
  System().PlayOneShot(*this, std::move(oneShot), volumeScale, world().time().unscaledTime());
}

void AudioSource::Stop() {
  if (AudioSystem* s = world().GetSystem<AudioSystem>()) s->StopSource(*this);
}

bool AudioSource::isPlaying() const {
  const AudioSystem* s = world().GetSystem<AudioSystem>();
  return s && s->IsPlaying(*this, world().time().unscaledTime());
}

float AudioSource::time() const {
  const AudioSystem* s = world().GetSystem<AudioSystem>();
  return s ? static_cast<float>(s->TimeOf(*this, world().time().unscaledTime())) : 0.0f;
}

}  // namespace tf
