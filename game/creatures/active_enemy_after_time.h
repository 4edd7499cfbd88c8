#pragma once
// Switches on enemies the scene holds inactive, one per `Activetime` seconds: in list order
// (missing or already active entries still use up their turn), or at random, at most three.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace tf::game {

class ActiveEnemyAfterTime : public Component {
  TF_COMPONENT(ActiveEnemyAfterTime, Component)
 public:
  /// Seconds before the first turn and between turns.
  float Activetime = 0;
  /// Random picks (at most three activations) instead of list order.
  bool RandomEnemy = false;
  /// The enemies held inactive.
  std::vector<ObjectRef> Enemy;
  /// Internal: the next entry in order mode, the activations made in random mode.
  int32_t i = 0;

  static void Describe(ClassBuilder<ActiveEnemyAfterTime>& b);

  void Start() override;
  /// Order mode turn: activates entry `i` if it is set and inactive, and moves on either way.
  void Spawn();
  /// Random mode turn: while fewer than three are on, activates a random inactive entry.
  void RandomSpawn();
};

}  // namespace tf::game
