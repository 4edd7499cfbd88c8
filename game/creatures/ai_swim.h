#pragma once
// A second enemy AI class with the same fields and behaviour as AIsetC (EnemyAiBase); scenes use
// either, and only AIsetC is looked up by type elsewhere.

#include "game/creatures/enemy_ai.h"

namespace tf::game {

/// The swimming enemy AI of a water creature that is not the player.
class AiSwimC : public EnemyAiBase {
  TF_COMPONENT(AiSwimC, EnemyAiBase)
};

}  // namespace tf::game
