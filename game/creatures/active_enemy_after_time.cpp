/*
 * A repeating timer, set up once in Start, drives either Spawn or RandomSpawn, and both work
 * through the shared counter `i`. The choice is made at start-up, so changing RandomEnemy later
 * has no effect on the running timer.
 */
#include "game/creatures/active_enemy_after_time.h"

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace tf::game {

TF_REGISTER_COMPONENT(ActiveEnemyAfterTime);

namespace {
constexpr int32_t kMaxRandomActivations = 3;

/// Switches `entry` on when it is set and off; true when it did.
bool Activate(const ObjectRef& entry) {
  GameObject* o = entry.Get();
  if (!o || o->activeSelf()) return false;
  o->SetActive(true);
  return true;
}
}  // namespace

void ActiveEnemyAfterTime::Describe(ClassBuilder<ActiveEnemyAfterTime>& b) {
  b.Field("Activetime", &ActiveEnemyAfterTime::Activetime)
      .Field("RandomEnemy", &ActiveEnemyAfterTime::RandomEnemy)
      .Field("Enemy", &ActiveEnemyAfterTime::Enemy)
      .Field("i", &ActiveEnemyAfterTime::i);
  b.Message("Spawn", &ActiveEnemyAfterTime::Spawn).Message("RandomSpawn", &ActiveEnemyAfterTime::RandomSpawn);
}

void ActiveEnemyAfterTime::Start() {
  if (Activetime <= 0)
    log::Warning("ActiveEnemyAfterTime '" + gameObject().name() + "': Activetime " + std::to_string(Activetime) +
                 " is not above 0; the enemies come on almost at once");
  // The timer runs for the component's life; turns after the list is used up do nothing.
  if (RandomEnemy) InvokeRepeating([this] { RandomSpawn(); }, Activetime, Activetime);
  else InvokeRepeating([this] { Spawn(); }, Activetime, Activetime);
}

void ActiveEnemyAfterTime::Spawn() {
  // The scene data can set `i`, so a negative value is turned away before the cast to size_t would
  // make it huge.
  if (i < 0 || static_cast<size_t>(i) >= Enemy.size()) return;
  Activate(Enemy[static_cast<size_t>(i)]);
  ++i;
}

void ActiveEnemyAfterTime::RandomSpawn() {
  if (i >= kMaxRandomActivations || Enemy.empty()) return;
  // The pick is used as an index unchecked, so Range must leave out its upper bound. A pick that
  // is missing or already on leaves `i` alone, so three activations can take more than three
  // turns.
  const int pick = world().random().Range(0, static_cast<int>(Enemy.size()));
  if (Activate(Enemy[static_cast<size_t>(pick)])) ++i;
}

}  // namespace tf::game
