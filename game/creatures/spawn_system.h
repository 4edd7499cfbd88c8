#pragma once
// Keeps a school of ambient creatures on a ring around its own position: a timed run tops the
// school up to `maxEnemies`, and a creature that drifts out of the box volume is removed. The
// player's trigger handler empties the school (DestroyEnemies) and asks for a top-up
// (CheckEnemiesLeft) as the player leaves and re-enters the water.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace tf {
class BoxCollider;
}

namespace tf::game {

class SpawnSystem : public Component {
  TF_COMPONENT(SpawnSystem, Component)
 public:
  /// The spawner started last in `world`, or null.
  static SpawnSystem* ins(World& world);

  // Scene data.
  /// Creature templates; an empty list is filled from the quest controller's fish at start-up.
  std::vector<TemplateRef> enemyPrefab;
  /// Added to every spawn height.
  float spawnHeightOffset = 0;
  /// The ring's radius range around the spawner.
  float spawnRadiusMin = 20;
  float spawnRadiusMax = 30;
  /// Seconds before each spawn of a run.
  float spawnDelay = 0.5f;
  /// Whether the ground height comes from the active terrain (else the ground is at 0).
  bool useTerrain = true;
  /// School size, and the most spawns of one run.
  int32_t maxEnemies = 10;
  /// The tag the spawned creatures carry; counted and removed by this spawner.
  std::string SpawnerTag;
  /// The trigger volume whose exit removes creatures (default: the own box collider).
  Ref<BoxCollider> destroyer;

  // Run-time state.
  /// Controller height of each template, in the order of `enemyPrefab`.
  std::vector<float> enemyHeight;
  /// A spawn run is under way.
  bool isSpawning = false;
  /// The objects tagged `SpawnerTag`, as last counted.
  std::vector<ObjectRef> curEnemies;
  /// The last spawn position.
  Vec3 spawnPoint{0};
  /// How many heights were measured.
  int32_t length = 0;

  static void Describe(ClassBuilder<SpawnSystem>& b);

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  /// Starts a timed run that tops the school up (at most `maxEnemies` spawns).
  void SpawnEnemy();
  /// The spawn position for an angle in whole degrees, a template index and a distance from the
  /// spawner; also kept in `spawnPoint`.
  Vec3 FindSpawnPoint(int angleDegrees, int templateIndex, float distance);
  /// Unless a run is under way, counts the school and starts a run when it is short.
  void CheckEnemiesLeft();
  /// Cancels every run and removes every object tagged `SpawnerTag`.
  void DestroyEnemies();

 private:
  Routine SpawnRun();
  /// Recounts the objects tagged `SpawnerTag` into `curEnemies`; returns the count.
  int CountEnemies();
  /// Fills `sources_` from `enemyPrefab`, or from the quest controller's fish when it is empty.
  void ResolveTemplates();
  /// Measures `enemyHeight` from the character controller of each source.
  void MeasureHeights();
  /// Switches off collisions between the box and a collider that is not a fish.
  void IgnoreUnlessFish(Collider& other);

  // What each spawn copies, one per template: handles, so a removed source reads as empty.
  std::vector<ObjectRef> sources_;
  bool warnedNoTerrain_ = false;
};

}  // namespace tf::game
