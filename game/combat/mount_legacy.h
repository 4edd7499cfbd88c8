#pragma once
// The clips of a mount animated by the legacy clip player: standing, moving, the rider getting on
// and off, and riding.

#include "engine/anim/animation_clip.h"
#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/core/type_info.h"

namespace tf::game {

class MountLegacyC : public Component {
  TF_COMPONENT(MountLegacyC, Component)
 public:
  AnimationClip idleAnimation;
  AnimationClip movingAnimation;
  AnimationClip getOnAnimation;
  AnimationClip getOffAnimation;
  AnimationClip ridingAnimation;

  static void Describe(ClassBuilder<MountLegacyC>& b);
};

}  // namespace tf::game
