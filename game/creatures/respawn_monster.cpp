/*
 * Picks one tagged spawn point, waits, places a single copy of the monster near it and then
 * schedules its own object for removal. All of this runs in one routine started by Start. Failures
 * are logged, and the respawner still removes itself.
 */
#include "game/creatures/respawn_monster.h"

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace tf::game {

TF_REGISTER_COMPONENT(RespawnMonsterC);

namespace {
constexpr double kPauseBeforeSpawn = 1.5;
// Without spawn points the respawner lingers this much longer than `delay`.
constexpr float kIdleExtra = 1;
}  // namespace

void RespawnMonsterC::Describe(ClassBuilder<RespawnMonsterC>& b) {
  b.Field("enemy", &RespawnMonsterC::enemy)
      .Field("pointName", &RespawnMonsterC::pointName)
      .Field("delay", &RespawnMonsterC::delay)
      .Field("randomPoint", &RespawnMonsterC::randomPoint);
}

void RespawnMonsterC::Start() { StartRoutine(Delay()); }

Routine RespawnMonsterC::Delay() {
  const std::vector<GameObject*> points = world().FindGameObjectsWithTag(pointName);
  if (points.empty()) {
    log::Warning("RespawnMonsterC '" + gameObject().name() + "': no objects tagged '" + pointName + "'; nothing respawns");
    world().Destroy(&gameObject(), delay + kIdleExtra);
    co_return;
  }
  Random& random = world().random();
  // Held as a reference, not a raw pointer, because the point may be destroyed during the wait; it
  // is tested again before use.
  const ObjectRef point(points[static_cast<size_t>(random.Range(0, static_cast<int>(points.size())))]);
  co_await WaitForSeconds{kPauseBeforeSpawn};
  if (!enemy) {
    log::Warning("RespawnMonsterC '" + gameObject().name() + "': template '" + enemy.name + "' is not loaded");
  } else if (!point) {
    log::Warning("RespawnMonsterC '" + gameObject().name() + "': the chosen spawn point is gone; nothing respawns");
  } else {
    const Vec3 at = point->transform().position();
    // Offsets are never negative, so copies land on the positive side of the point: with x at 5
    // and randomPoint 10, between 5 and 15. The height stays that of the point.
    const float dx = random.Range(0.0f, randomPoint);
    const float dz = random.Range(0.0f, randomPoint);
    if (GameObject* made = world().Instantiate(enemy, Vec3(at.x + dx, at.y, at.z + dz), point->transform().rotation()))
      made->SetName(enemy.prototype->name());  // other code finds the monster by its template's name
  }
  // Reached whether or not a monster was made. With the default delay the object lasts about 3
  // seconds: 1.5 of waiting and 1.5 more from here.
  world().Destroy(&gameObject(), delay);
}

}  // namespace tf::game
