/*
 * Places a random enemy at a random spawn point at a fixed interval until a limit is reached.
 * Start checks the setup and begins the repeating call to Spawn, which can also be triggered by
 * message. The limit works through stopEnemy, a flag shared by every spawner in the world, so one
 * that reaches its own limit halts the others too.
 */
#include "game/creatures/spawn_enemy.h"

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/primitive_colliders.h"
#include "game/util/quest_progress.h"

namespace tf::game {

TF_REGISTER_COMPONENT(spawnEnemy);

namespace {
struct SpawnEnemyStatics {
  bool stopEnemy = false;
};
// The insect quests, whose spawned insects come with their capsule switched off.
constexpr int32_t kInsectQuests[] = {20, 21};
}  // namespace

bool& spawnEnemy::stopEnemy(World& world) { return world.State<SpawnEnemyStatics>().stopEnemy; }

void spawnEnemy::Describe(ClassBuilder<spawnEnemy>& b) {
  b.Field("enemy", &spawnEnemy::enemy)
      .Field("spawnTime", &spawnEnemy::spawnTime)
      .Field("spawnPoints", &spawnEnemy::spawnPoints)
      .Field("SpawnLimit", &spawnEnemy::SpawnLimit)
      .Field("count", &spawnEnemy::count);
  b.Message("Spawn", &spawnEnemy::Spawn);
}

void spawnEnemy::Start() {
  quest_ = QuestProgress::Of(world());
  // The flag outlives a single spawner, so it is cleared here; otherwise a limit reached earlier
  // would keep this one from spawning.
  stopEnemy(world()) = false;
  const std::string me = "spawnEnemy '" + gameObject().name() + "': ";
  if (enemy.empty() || spawnPoints.empty()) {
    log::Warning(me + "needs enemy templates and spawn points; nothing spawns");
    return;
  }
  if (spawnTime <= 0) {
    // A zero interval would spawn many enemies every frame.
    log::Warning(me + "spawnTime " + std::to_string(spawnTime) + " is not above 0; nothing spawns");
    return;
  }
  if (SpawnLimit <= 0) log::Warning(me + "SpawnLimit " + std::to_string(SpawnLimit) + " is never reached; spawning goes on");
  // The first enemy comes after one full spawnTime, not at once.
  InvokeRepeating([this] { Spawn(); }, spawnTime, spawnTime);
}

void spawnEnemy::Spawn() {
  if (enemy.empty() || spawnPoints.empty()) return;  // reported at start-up
  Random& random = world().random();
  const GameObject* point = spawnPoints[static_cast<size_t>(random.Range(0, static_cast<int>(spawnPoints.size())))].Get();
  const TemplateRef& templ = enemy[static_cast<size_t>(random.Range(0, static_cast<int>(enemy.size())))];
  // The repeating call is not cancelled at the limit; it goes on and returns here, so spawning
  // resumes if the flag is cleared.
  if (stopEnemy(world())) return;
  if (!point) {
    log::Warning("spawnEnemy '" + gameObject().name() + "': a spawn point is gone; spawn skipped");
    return;
  }
  GameObject* made = world().Instantiate(templ, point->transform().position(), point->transform().rotation(), &gameObject());
  if (!made) return;  // the engine reported the missing template
  // Only enemies really made are counted; a lost point or a failed copy does not use up the limit.
  ++count;
  // The running quest is read at each spawn, so a change of quest affects the next insect but not
  // those already placed.
  if (const QuestProgress* quest = quest_.Get(); quest && made->CompareTag("insect")) {
    for (int32_t q : kInsectQuests)
      if (quest->RunningQuest() == q)
        if (auto* capsule = made->GetComponentInChildren<CapsuleCollider>()) capsule->SetEnabled(true);
  }
  // Tests for equality: with SpawnLimit 5 and count starting at 0, the fifth enemy raises the
  // flag. A count that starts at or above the limit never meets it.
  if (count == SpawnLimit) stopEnemy(world()) = true;
}

}  // namespace tf::game
