#pragma once
// Drops five enemies near the player when the level starts, one at a time: each lands on the
// ground below a point 50 units or more out along +x and +z, 20 units above the player.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/creatures/enemy_data.h"

namespace tf::game {

class EnemySpawnerScript : public Component {
  TF_COMPONENT(EnemySpawnerScript, Component)
 public:
  /// The player (default: the object tagged "Player").
  ObjectRef Player;
  /// The enemy groups; only the first is used.
  std::vector<EnemyData> enemyToSpawn{EnemyData{}};

  static void Describe(ClassBuilder<EnemySpawnerScript>& b);

  void Start() override;

  /// Where a ray straight down from `position` (up to 1000 units, every layer) first meets a
  /// collider; `position` itself when it meets none.
  Vec3 DetectGround(const Vec3& position);

 private:
  Routine SpawnRun();
};

}  // namespace tf::game
