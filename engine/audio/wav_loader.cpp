/*
 * Loads a WAV file through SDL and returns it as float samples at kMixRate, mono or stereo. The
 * file is read, converted in a scratch buffer and copied into a new clip; a failure at any SDL
 * step returns null and puts the reason in the caller's string, if one was given.
 */
#include "engine/audio/wav_loader.h"

#include <SDL.h>

#include <cstring>

namespace tf {

std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& path, std::string name, std::string* error) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
    if (error) *error = why;
    return nullptr;
  };
  SDL_AudioSpec source;
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.string().c_str(), &source, &data, &length))
    return fail(std::string("cannot read ") + path.string() + ": " + SDL_GetError());

  // Mono stays mono; anything wider is converted to two channels.
  const int outChannels = source.channels >= 2 ? 2 : 1;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, source.format, source.channels, source.freq, AUDIO_F32SYS, static_cast<Uint8>(outChannels),
                        kMixRate) < 0) {
    SDL_FreeWAV(data);
    return fail(std::string("cannot convert ") + path.string() + ": " + SDL_GetError());
  }
  // SDL converts in place in a buffer big enough for the largest intermediate step.
  cvt.len = static_cast<int>(length);
  std::vector<Uint8> buffer(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult));
  std::memcpy(buffer.data(), data, length);
  SDL_FreeWAV(data);
  cvt.buf = buffer.data();
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0)
    return fail(std::string("cannot convert ") + path.string() + ": " + SDL_GetError());
  // Conversion changes the byte count; without it the loaded length still holds.
  const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;

  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = kMixRate;
  clip->channels = outChannels;
  // Rounds down to whole frames: 30 bytes of stereo hold 7 floats, of which 6 are kept.
  clip->samples.resize(bytes / sizeof(float) / outChannels * outChannels);
  std::memcpy(clip->samples.data(), buffer.data(), clip->samples.size() * sizeof(float));
  return clip;
}

}  // namespace tf
