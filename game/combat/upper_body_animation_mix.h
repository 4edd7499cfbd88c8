#pragma once
// Restricts listed clips to the upper body: at start-up each clip of `animationFile` (up to the
// first empty entry) is limited to `upperBody` and everything below it, so an attack on a high
// layer leaves the lower body to the movement clips.

#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace tf::game {

class UpperBodyAnimationMixC : public Component {
  TF_COMPONENT(UpperBodyAnimationMixC, Component)
 public:
  /// The model whose Animation holds the clips (default: StatusC::mainModel, else own object).
  ObjectRef mainModel;
  /// The upper-body part.
  ObjectRef upperBody;
  /// Clips to restrict (one empty entry by default).
  std::vector<AnimationClip> animationFile = std::vector<AnimationClip>(1);

  static void Describe(ClassBuilder<UpperBodyAnimationMixC>& b);

  void Start() override;
};

}  // namespace tf::game
