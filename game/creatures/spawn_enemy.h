#pragma once
// Spawns a random enemy at a random spawn point every `spawnTime` seconds, as a child of its own
// object, until one of the world's spawners reaches its limit: the stop flag is shared by all of
// them, so the first to reach its `SpawnLimit` stops every one.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace tf::game {

class QuestProgress;

class spawnEnemy : public Component {
  TF_COMPONENT(spawnEnemy, Component)
 public:
  /// The stop flag shared by every spawnEnemy of `world`.
  static bool& stopEnemy(World& world);

  // Scene data.
  /// The enemy templates, one picked at random per spawn.
  std::vector<TemplateRef> enemy;
  /// Seconds before the first spawn and between spawns.
  float spawnTime = 15;
  /// Where enemies appear (position and rotation), one picked at random per spawn.
  std::vector<ObjectRef> spawnPoints;
  /// The spawn count of this component that stops every spawnEnemy.
  int32_t SpawnLimit = 0;

  // Run-time state.
  /// Spawns made by this component.
  int32_t count = 0;

  static void Describe(ClassBuilder<spawnEnemy>& b);

  void Start() override;
  /// One timer tick: spawns one enemy unless the shared flag is set.
  void Spawn();

 private:
  Ref<QuestProgress> quest_;
};

}  // namespace tf::game
