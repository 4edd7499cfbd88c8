/*
 * Forwards the global volume to the world's AudioSystem, which is created on first use, so even
 * GetVolume may add it.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_system.h"
#include "engine/core/component_registration.h"
#include "engine/core/world.h"

namespace tf {

TF_REGISTER_COMPONENT(AudioListener);

void AudioListener::SetVolume(World& world, float volume) { AudioSystem::Of(world).SetListenerVolume(volume); }

float AudioListener::GetVolume(World& world) { return AudioSystem::Of(world).listenerVolume(); }

}  // namespace tf
