#pragma once
// WAV files into clips: SDL reads the file and converts it to float samples at the mixer's rate,
// keeping mono as mono and folding more than two channels down to stereo.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"

namespace tf {

/// The clip in `path`, or null with `error` set (the file is missing or not a WAV SDL can read).
std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& path, std::string name, std::string* error);

}  // namespace tf
