#pragma once
// The enemy AI component. Only its target is here for now: the character status switches the
// component off at death and the quest controller clears the target while menus are shown; the
// chase, attack and flinch behaviour arrives with the enemy AI.

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace tf::game {

/// The enemy AI of a creature tagged "Enemy".
class AIsetC : public Component {
  TF_COMPONENT(AIsetC, Component)
 public:
  /// The object being chased; empty when the creature has no target.
  ObjectRef followTarget;

  static void Describe(ClassBuilder<AIsetC>& b);
};

}  // namespace tf::game
