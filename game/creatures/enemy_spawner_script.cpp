/*
 * Spawns a short series of enemies around the player from a single timed routine. Start checks
 * that a player and templates exist and then launches SpawnRun, which picks a place and a
 * template, waits the group's delay and creates the enemy, checking its inputs again on each
 * round.
 */
#include "game/creatures/enemy_spawner_script.h"

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace tf::game {

TF_REGISTER_COMPONENT(EnemySpawnerScript);

namespace {
constexpr int kSpawnCount = 5;
constexpr float kMinOffset = 50;
constexpr float kDropHeight = 20;
constexpr float kGroundRayLength = 1000;
}  // namespace

void EnemySpawnerScript::Describe(ClassBuilder<EnemySpawnerScript>& b) {
  b.Field("Player", &EnemySpawnerScript::Player).Field("enemyToSpawn", &EnemySpawnerScript::enemyToSpawn);
}

void EnemySpawnerScript::Start() {
  if (!Player) Player = world().FindWithTag("Player");
  const std::string me = "EnemySpawnerScript '" + gameObject().name() + "': ";
  if (!Player) {
    log::Warning(me + "no player to spawn around; nothing spawns");
    return;
  }
  if (enemyToSpawn.empty() || enemyToSpawn[0].Enemies.empty()) {
    log::Warning(me + "no enemy templates; nothing spawns");
    return;
  }
  // Only a warning: spawning still goes ahead with the closer offsets.
  if (enemyToSpawn[0].Radius < kMinOffset)
    log::Warning(me + "Radius " + std::to_string(enemyToSpawn[0].Radius) +
                 " is below 50; the offsets fall between it and 50");
  StartRoutine(SpawnRun());
}

Vec3 EnemySpawnerScript::DetectGround(const Vec3& position) {
  const auto hit = PhysicsWorld::Of(world()).Raycast(position, Vec3(0, -1, 0), kGroundRayLength);
  return hit ? hit->point : position;
}

Routine EnemySpawnerScript::SpawnRun() {
  Random& random = world().random();
  for (int n = 0; n < kSpawnCount; ++n) {
    // Read afresh each time: the scene may change the list or lose the player during a wait.
    GameObject* player = Player.Get();
    if (!player || enemyToSpawn.empty() || enemyToSpawn[0].Enemies.empty()) {
      log::Warning("EnemySpawnerScript '" + gameObject().name() + "': the player or the templates are gone; spawning stops");
      co_return;
    }
    const EnemyData& group = enemyToSpawn[0];
    const float u = random.Range(kMinOffset, group.Radius);
    const float v = random.Range(kMinOffset, group.Radius);
    // The place is fixed before the wait, so a player who moves on during the delay does not shift
    // it. The offsets are drawn separately: with a Radius of 80 each lies between 50 and 80.
    const Vec3 at = DetectGround(player->transform().position() + Vec3(u, kDropHeight, v));
    // The last template is never picked (with one template, it is the one).
    const int k = random.Range(0, static_cast<int>(group.Enemies.size()) - 1);
    // Copied before the wait, and group is not used after it, because a change to the list
    // meanwhile could leave the reference dangling.
    const TemplateRef templ = group.Enemies[static_cast<size_t>(k)];
    co_await WaitForSeconds{group.delay};
    if (!templ) {
      log::Warning("EnemySpawnerScript '" + gameObject().name() + "': template '" + templ.name + "' is not loaded");
      // A skipped template still uses up one of the five rounds.
      continue;
    }
    world().Instantiate(templ, at, templ.prototype->transform().rotation());
  }
}

}  // namespace tf::game
