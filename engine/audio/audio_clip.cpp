/*
 * Builds a clip with only a name, so its length is 0.
 */
#include "engine/audio/audio_clip.h"

namespace tf {

std::shared_ptr<AudioClip> MakeSilentClip(std::string name) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  return clip;
}

}  // namespace tf
