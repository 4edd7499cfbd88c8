#pragma once
// The ear of the scene and the global volume. The component marks the listening object in scene
// data; the volume belongs to the world and is reached without one.

#include "engine/core/component.h"

namespace tf {

class AudioListener : public Component {
  TF_COMPONENT(AudioListener, Component)

 public:
  /// Global volume 0..1 of `world`; 0 mutes every source.
  static void SetVolume(World& world, float volume);
  static float GetVolume(World& world);
};

}  // namespace tf
