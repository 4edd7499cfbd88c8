/*
 * Resolves sound names to clips and keeps the list of playing voices. PlayMain and PlayOneShot
 * build a voice, and StartVoice hands it to the device and appends it. Whether and where a voice
 * plays is worked out from its start time and length, not asked of the device. AfterLateUpdate
 * drops finished voices and sends changed volumes on. Voices refer to their source by address, so
 * StopSource has to run before a source goes away.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/audio/wav_loader.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace tf {
namespace {

// Tolerance for clock arithmetic: frame times add up in floating point.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

// Starting with the null device means device_ can be used without a null check.
AudioSystem::AudioSystem() : device_(std::make_unique<NullAudioDevice>()) { voices_.reserve(kMaxVoices); }

AudioSystem::~AudioSystem() {
  for (Voice& v : voices_) device_->Stop(v.deviceVoice);
  voices_.clear();
  device_->Update();
}

AudioSystem& AudioSystem::Of(World& world) {
  if (AudioSystem* s = world.GetSystem<AudioSystem>()) return *s;
  return world.AddSystem<AudioSystem>();
}

void AudioSystem::UseDevice(std::unique_ptr<AudioDevice> device) {
  for (Voice& v : voices_) {
    device_->Stop(v.deviceVoice);
    // The old handle means nothing to the next device. Later Stop and SetVolume calls still pass
    // this -1, so a device has to accept it.
    v.deviceVoice = -1;  // what plays now goes on silently on the play clock
  }
  device_->Update();
  device_ = device ? std::move(device) : std::make_unique<NullAudioDevice>();
  // The new device has not been told the listener volume or mute state yet.
  ApplyMaster();
}

// --- Clips ------------------------------------------------------------------------------------

std::shared_ptr<const AudioClip> AudioSystem::Clip(std::string_view name) {
  // The first result for a name is kept, so a recipe added after that has no effect on it.
  // Otherwise the order is sound file, added recipe, then preset.
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  std::shared_ptr<const AudioClip> clip;
  std::string error;
  if (!soundFolder_.empty() && !name.empty()) {
    for (const std::string& file : {std::string(name), std::string(name) + ".wav"}) {
      std::error_code ec;
      std::filesystem::path path = soundFolder_ / file;
      if (!std::filesystem::is_regular_file(path, ec)) continue;
      clip = LoadWav(path, std::string(name), &error);
      if (clip) break;
    }
  }
  if (auto it = recipes_.find(name); !clip && it != recipes_.end()) clip = Synthesize(it->second, std::string(name));
  SynthRecipe recipe;
  if (!clip && PresetRecipe(name, recipe)) clip = Synthesize(recipe, std::string(name));
  if (!clip) {
    log::Error("audio: no sound \"" + std::string(name) + "\"" + (error.empty() ? "" : " (" + error + ")") +
               "; it plays as silence");
    clip = MakeSilentClip(std::string(name));
  }
  // The silent clip is cached too, so a missing sound is searched for and logged only once.
  clips_.emplace(std::string(name), clip);
  return clip;
}

void AudioSystem::AddClip(std::shared_ptr<const AudioClip> clip) {
  if (!clip) return;
  // Replaces a clip of the same name; voices already playing keep the one they hold.
  clips_.insert_or_assign(clip->name, std::move(clip));
}

void AudioSystem::AddRecipe(std::string name, SynthRecipe recipe) {
  recipes_.insert_or_assign(std::move(name), std::move(recipe));
}

bool AudioSystem::Knows(std::string_view name) const {
  return clips_.find(name) != clips_.end() || recipes_.find(name) != recipes_.end();
}

// --- Listener ---------------------------------------------------------------------------------

void AudioSystem::SetListenerVolume(float volume) {
  // clamp would let NaN through, so non-finite input becomes 0.
  listenerVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  ApplyMaster();
}

void AudioSystem::SetBusVolume(AudioBus bus, float volume) {
  // Playing voices pick the change up in AfterLateUpdate, as a source's own volume change.
  busVolumes_[static_cast<size_t>(bus)] = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

void AudioSystem::SetMuted(bool muted) {
  muted_ = muted;
  ApplyMaster();
}

void AudioSystem::ApplyMaster() { device_->SetMasterVolume(muted_ ? 0.0f : listenerVolume_); }

// --- Voices -----------------------------------------------------------------------------------

float AudioSystem::DeviceVolume(const Voice& v) const {
  if (!v.source) return v.volumeScale;
  // The clamp comes before the bus so that the bus still lowers a boosted sound: volume 0.8 with
  // scale 2 gives 1.6, cut to 1, and a bus at 0.5 makes it 0.5.
  return std::clamp(v.source->volume * v.volumeScale, 0.0f, 1.0f) * busVolume(v.source->bus);
}

bool AudioSystem::Finished(const Voice& v, double now) {
  // A looping voice never finishes. For others the tolerance counts a 0.5 s clip as done at
  // 0.4999995 s.
  return !v.loop && now - v.startedAt + kTimeEpsilon >= v.length;
}

void AudioSystem::StartVoice(Voice v) {
  if (voices_.size() >= kMaxVoices) {
    // Full: the oldest one-shot (or else the oldest voice) makes room.
    size_t victim = 0;
    // Voices are in start order, so the first one-shot found is the oldest; if all are main
    // voices, victim stays 0, the oldest of them.
    for (size_t i = 0; i < voices_.size(); ++i)
      if (!voices_[i].main) {
        victim = i;
        break;
      }
    EndVoice(victim);
  }
  const float volume = DeviceVolume(v);
  v.deviceVoice = device_->Start(v.clip, volume, v.loop);
  // Remembered so that AfterLateUpdate calls the device only when the volume differs.
  v.sentVolume = volume;
  voices_.push_back(std::move(v));
}

void AudioSystem::EndVoice(size_t index, bool stopDevice) {
  if (stopDevice) device_->Stop(voices_[index].deviceVoice);
  voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(index));  // keeps start order
}

void AudioSystem::PlayMain(const AudioSource& source, std::shared_ptr<const AudioClip> clip, bool loop, double now) {
  // Walks backwards because EndVoice erases from the list, which shifts only entries already
  // visited. One-shots of the source play on.
  for (size_t i = voices_.size(); i-- > 0;)
    if (voices_[i].source == &source && voices_[i].main) EndVoice(i);
  // A clip without frames gets no voice, so a missing sound never counts as playing. The old main
  // voice has ended by now all the same.
  if (!clip || clip->frames() == 0) return;
  Voice v;
  v.source = &source;
  v.length = clip->length();
  v.clip = std::move(clip);
  v.startedAt = now;
  v.loop = loop;
  v.main = true;
  StartVoice(std::move(v));
}

void AudioSystem::PlayOneShot(const AudioSource& source, std::shared_ptr<const AudioClip> clip, float volumeScale,
                              double now) {
  if (!clip || clip->frames() == 0) return;
  Voice v;
  v.source = &source;
  v.length = clip->length();
  v.clip = std::move(clip);
  v.startedAt = now;
  // May exceed 1 to boost a quiet source; DeviceVolume limits the product.
  v.volumeScale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
  StartVoice(std::move(v));
}

void AudioSystem::StopSource(const AudioSource& source) {
  for (size_t i = voices_.size(); i-- > 0;)
    if (voices_[i].source == &source) EndVoice(i);
}

bool AudioSystem::IsPlaying(const AudioSource& source, double now) const {
  for (const Voice& v : voices_)
    if (v.source == &source && !Finished(v, now)) return true;
  return false;
}

double AudioSystem::TimeOf(const AudioSource& source, double now) const {
  for (const Voice& v : voices_)
    if (v.source == &source && v.main && !Finished(v, now)) {
      double t = std::max(0.0, now - v.startedAt);
      // A 2 s loop started 5 s ago is at 1 s.
      return v.loop && v.length > 0 ? std::fmod(t, v.length) : t;
    }
  return 0;
}

int AudioSystem::PlayingVoiceCount(double now) const {
  int n = 0;
  // Finished voices stay listed until AfterLateUpdate, so they have to be left out here.
  for (const Voice& v : voices_) n += Finished(v, now) ? 0 : 1;
  return n;
}

void AudioSystem::AfterLateUpdate(World& world) {
  const double now = world.time().unscaledTime();
  for (size_t i = voices_.size(); i-- > 0;) {
    Voice& v = voices_[i];
    if (Finished(v, now)) {
      EndVoice(i, false);  // the device plays its last samples out by itself
      // v refers to an erased slot now and must not be used again.
      continue;
    }
    // Volume changes made by the game this frame reach the device here.
    const float volume = DeviceVolume(v);
    if (volume != v.sentVolume) {
      device_->SetVolume(v.deviceVoice, volume);
      v.sentVolume = volume;
    }
  }
  // Comes last so that the device gets the volume changes made above in the same frame.
  device_->Update();
}

}  // namespace tf
