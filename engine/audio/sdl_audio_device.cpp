/*
 * Plays clips through an SDL output that pulls samples by callback. Open builds the object and
 * starts the stream; Callback then mixes a copy of the slots and writes the progress back, while
 * the other methods edit the slots between callbacks. Callers hold integer handles, which Find
 * turns back into slots.
 */
#include "engine/audio/sdl_audio_device.h"

#include <SDL.h>

#include <string>

#include "engine/core/log.h"

namespace tf {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open() {
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    log::Warning("audio: SDL audio is not initialised; sounds are silent");
    return nullptr;
  }
  std::unique_ptr<SdlAudioDevice> d(new SdlAudioDevice());
  SDL_AudioSpec want{};
  want.freq = kMixRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudioDevice::Callback;
  want.userdata = d.get();
  SDL_AudioSpec have{};
  // Only the rate may differ from the request, so the callback can count on stereo floats.
  d->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (d->device_ == 0) {
    log::Warning(std::string("audio: no output device (") + SDL_GetError() + "); sounds are silent");
    return nullptr;
  }
  // SDL opens the device paused, so rate and channels are in place before the first callback reads
  // them.
  d->rate_ = have.freq;
  d->channels_ = have.channels;
  SDL_PauseAudioDevice(d->device_, 0);
  log::Info("audio: output at " + std::to_string(have.freq) + " Hz");
  return d;
}

SdlAudioDevice::~SdlAudioDevice() {
  if (device_) SDL_CloseAudioDevice(device_);  // waits for a running callback to finish
}

void SdlAudioDevice::Callback(void* self, uint8_t* stream, int bytes) {
  auto* d = static_cast<SdlAudioDevice*>(self);
  std::span<float> out(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / sizeof(float));
  // MixVoices needs the voices side by side in memory, and in slots_ each sits next to its clip
  // and generation.
  for (int i = 0; i < kVoices; ++i) d->mixing_[i] = d->slots_[i].voice;
  MixVoices(d->mixing_, out, d->channels_, d->rate_, d->master_);
  for (int i = 0; i < kVoices; ++i) {
    d->slots_[i].voice.position = d->mixing_[i].position;
    d->slots_[i].voice.active = d->mixing_[i].active;
  }
}

// A handle is generation * 64 + slot index: 197 means slot 5, generation 3. Once the slot is
// reused its generation differs, so an old handle finds nothing and cannot stop or change the
// newer voice.
SdlAudioDevice::Slot* SdlAudioDevice::Find(int handle) {
  if (handle < 0) return nullptr;
  Slot& s = slots_[handle % kVoices];
  return s.generation == static_cast<uint32_t>(handle / kVoices) ? &s : nullptr;
}

int SdlAudioDevice::Start(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
  if (!clip || clip->frames() == 0) return -1;
  SDL_LockAudioDevice(device_);
  int handle = -1;
  for (int i = 0; i < kVoices; ++i) {
    Slot& s = slots_[i];
    if (s.voice.active) continue;
    // The wrap at 2^20 keeps the largest handle at 2^26 - 1, within int and never negative.
    s.generation = (s.generation + 1) % (1u << 20);
    s.clip = std::move(clip);
    s.voice = MixVoice{s.clip.get(), 0.0, volume, loop, true};
    handle = static_cast<int>(s.generation) * kVoices + i;
    break;
  }
  SDL_UnlockAudioDevice(device_);
  return handle;
}

void SdlAudioDevice::Stop(int handle) {
  SDL_LockAudioDevice(device_);
  if (Slot* s = Find(handle)) s->voice.active = false;
  SDL_UnlockAudioDevice(device_);
}

void SdlAudioDevice::SetVolume(int handle, float volume) {
  SDL_LockAudioDevice(device_);
  if (Slot* s = Find(handle)) s->voice.volume = volume;
  SDL_UnlockAudioDevice(device_);
}

void SdlAudioDevice::SetMasterVolume(float volume) {
  SDL_LockAudioDevice(device_);
  master_ = volume;
  SDL_UnlockAudioDevice(device_);
}

void SdlAudioDevice::Update() {
  // Finished voices give their clips back here, on the main thread.
  SDL_LockAudioDevice(device_);
  for (Slot& s : slots_)
    if (!s.voice.active && s.clip) {
      // Cleared before the clip is released, so the slot never holds a dangling pointer.
      s.voice.clip = nullptr;
      s.clip.reset();
    }
  SDL_UnlockAudioDevice(device_);
}

}  // namespace tf
