#pragma once
// The enemy AI that other components look for by type: the quest controller clears its target,
// the character status switches it off at death, the damage carrier calls its Flinch, the patrol
// reads its state, model and clips. Its behaviour is EnemyAiBase's.

#include "game/creatures/enemy_ai.h"

namespace tf::game {

/// The enemy AI of a creature tagged "Enemy".
class AIsetC : public EnemyAiBase {
  TF_COMPONENT(AIsetC, EnemyAiBase)
};

}  // namespace tf::game
