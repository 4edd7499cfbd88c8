/*
 * At start the component resolves its creature templates into handles, measures one height per
 * template and launches a timed run that places copies on a ring around its own position. A pass
 * of the run waits, draws a template, an angle and a distance, turns them into a point, spawns
 * there, then recounts the tagged objects to see whether the school is full. `isSpawning` links
 * the run to the top-up check, which does nothing while a run is under way. Templates must be
 * resolved before heights are measured, because `sources_` and `enemyHeight` are matched by index.
 */
#include "game/creatures/spawn_system.h"

#include <cmath>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/terrain_collider.h"
#include "game/util/latest_instance.h"
#include "game/util/quest_progress.h"

namespace tf::game {

TF_REGISTER_COMPONENT(SpawnSystem);

namespace {
// Angles are drawn among the whole degrees 0..358.
constexpr int kAngleDraws = 359;
// Only creatures of this tag may stay in the box without their collisions being switched off.
constexpr const char* kFishTag = "Fish";

// Clears `isSpawning` however a run ends: finished, stopped, or cut off by a deactivation.
struct RunFlag {
  // A handle rather than a pointer, in case the component is gone by the time the routine's frame
  // is destroyed.
  Ref<SpawnSystem> owner;
  ~RunFlag() {
    if (SpawnSystem* s = owner.Get()) s->isSpawning = false;
  }
};
}  // namespace

SpawnSystem* SpawnSystem::ins(World& world) { return LatestInstance<SpawnSystem>::Get(world); }

void SpawnSystem::Describe(ClassBuilder<SpawnSystem>& b) {
  b.Field("enemyPrefab", &SpawnSystem::enemyPrefab)
      .Field("spawnHeightOffset", &SpawnSystem::spawnHeightOffset)
      .Field("spawnRadiusMin", &SpawnSystem::spawnRadiusMin)
      .Field("spawnRadiusMax", &SpawnSystem::spawnRadiusMax)
      .Field("spawnDelay", &SpawnSystem::spawnDelay)
      .Field("useTerrain", &SpawnSystem::useTerrain)
      .Field("maxEnemies", &SpawnSystem::maxEnemies)
      .Field("SpawnerTag", &SpawnSystem::SpawnerTag)
      .Field("destroyer", &SpawnSystem::destroyer)
      // Run-time state, listed so copies and the debug dump carry it.
      .Field("enemyHeight", &SpawnSystem::enemyHeight)
      .Field("isSpawning", &SpawnSystem::isSpawning)
      .Field("curEnemies", &SpawnSystem::curEnemies)
      .Field("spawnPoint", &SpawnSystem::spawnPoint)
      .Field("length", &SpawnSystem::length);
  b.Message("SpawnEnemy", &SpawnSystem::SpawnEnemy)
      .Message("CheckEnemiesLeft", &SpawnSystem::CheckEnemiesLeft)
      .Message("DestroyEnemies", &SpawnSystem::DestroyEnemies);
}

// --- Start-up ----------------------------------------------------------------------------------

void SpawnSystem::Start() {
  LatestInstance<SpawnSystem>::Set(world(), this);
  ResolveTemplates();
  MeasureHeights();
  if (!destroyer) destroyer = GetComponent<BoxCollider>();
  if (!destroyer)
    log::Warning("SpawnSystem '" + gameObject().name() + "': no box collider; creatures are never removed for leaving");
  if (SpawnerTag.empty())
    log::Warning("SpawnSystem '" + gameObject().name() +
                 "': SpawnerTag is empty, so the school is never counted and every run spawns maxEnemies creatures");
  SpawnEnemy();
}

// Adds one entry to `sources_` per template even when it is missing, so an index means the same
// template in `sources_`, `enemyPrefab` and `enemyHeight`. A missing one costs the run a skipped
// spawn when it is drawn.
void SpawnSystem::ResolveTemplates() {
  sources_.clear();
  if (!enemyPrefab.empty()) {
    for (const TemplateRef& t : enemyPrefab) {
      if (!t.prototype) log::Warning("SpawnSystem '" + gameObject().name() + "': template '" + t.name + "' is not loaded");
      sources_.emplace_back(t.prototype);
    }
    return;
  }
  // An empty list takes the level's fish, unless the quest list is finished outside free mode.
  QuestProgress* quest = QuestProgress::Of(world());
  if (!quest) {
    log::Warning("SpawnSystem '" + gameObject().name() + "': no creature templates and no quest controller; nothing spawns");
    return;
  }
  // With 5 quests, indices 0 to 4 count as running. Index 5 or -1 does not, and outside free mode
  // that leaves `sources_` empty, so no run will start.
  const int32_t running = quest->RunningQuest();
  const bool questRunning = running >= 0 && running < quest->QuestCount();
  if (!questRunning && !quest->InFreeMode()) {
    log::Warning("SpawnSystem '" + gameObject().name() + "': no quest at index " + std::to_string(running) +
                 " and no free mode; nothing spawns");
    return;
  }
  for (const ObjectRef& fish : quest->SchoolFish()) {
    GameObject* o = fish.Get();
    if (!o) log::Warning("SpawnSystem '" + gameObject().name() + "': an entry of the quest controller's fish list is empty");
    // Only a template prototype lives as long as the world, so only it goes into a TemplateRef;
    // every spawn copies through the handle in `sources_`.
    enemyPrefab.push_back(TemplateRef{o ? o->name() : std::string(), o && o->IsPrototype() ? o : nullptr});
    sources_.push_back(fish);
  }
  if (sources_.empty())
    log::Warning("SpawnSystem '" + gameObject().name() + "': the quest controller's fish list is empty; nothing spawns");
}

void SpawnSystem::MeasureHeights() {
  enemyHeight.assign(sources_.size(), 0.0f);
  for (size_t k = 0; k < sources_.size(); ++k) {
    GameObject* source = sources_[k].Get();
    if (!source) continue;  // reported when the list was resolved
    if (const auto* controller = source->GetComponent<CharacterController>()) {
      enemyHeight[k] = controller->height;
    } else {
      log::Warning("SpawnSystem '" + gameObject().name() + "': template '" + source->name() +
                   "' has no character controller; it is placed with its origin on the ground");
    }
  }
  length = static_cast<int32_t>(enemyHeight.size());
}

// --- Spawn runs ------------------------------------------------------------------------------

void SpawnSystem::SpawnEnemy() {
  // Without templates the run would draw its index from the empty range 0 to 0, so it must not
  // start.
  if (sources_.empty()) {
    log::Warning("SpawnSystem '" + gameObject().name() + "': no creature templates; no spawn run");
    return;
  }
  StartRoutine(SpawnRun());
}

// The loop limits passes, not successes: a spawn skipped for a missing template uses one up. The
// count follows the spawn, so a run makes one attempt before it can notice a full school. With
// `maxEnemies` 10 and 7 tagged creatures present, it ends after the third spawn, provided the
// copies carry `SpawnerTag`.
Routine SpawnSystem::SpawnRun() {
  isSpawning = true;
  RunFlag flag{Ref<SpawnSystem>(this)};
  Random& random = world().random();
  for (int n = 0; n < maxEnemies; ++n) {
    co_await WaitForSeconds{spawnDelay};
    // An integer draw excludes its upper bound, so with 3 templates `k` is 0, 1 or 2.
    const int k = random.Range(0, static_cast<int>(sources_.size()));
    const float distance = random.Range(spawnRadiusMin, spawnRadiusMax);
    const int angle = random.Range(0, kAngleDraws);
    const Vec3 at = FindSpawnPoint(angle, k, distance);
    if (GameObject* source = sources_[static_cast<size_t>(k)].Get()) {
      if (GameObject* made = world().Instantiate(*source, at, Quat(1, 0, 0, 0))) made->SetActive(true);
    } else {
      log::Warning("SpawnSystem '" + gameObject().name() + "': template " + std::to_string(k) + " is gone; spawn skipped");
    }
    if (CountEnemies() >= maxEnemies) break;
  }
}

// Angle 0 points along +x and 90 along +z. From a spawner at (10, 3, 5), angle 90 and distance 20
// with terrain height 4, creature height 2 and no offset give about (10, 5, 25): half the height
// is added to the ground so that a creature whose origin is at its middle stands on it.
Vec3 SpawnSystem::FindSpawnPoint(int angleDegrees, int templateIndex, float distance) {
  const float radians = glm::radians(static_cast<float>(angleDegrees));
  const Vec3 own = transform().position();
  const float x = own.x + std::cos(radians) * distance;
  const float z = own.z + std::sin(radians) * distance;
  // The spawner's own height plays no part: the ground is the terrain or 0.
  float ground = 0;
  if (useTerrain) {
    if (const TerrainCollider* terrain = TerrainCollider::Active(world())) {
      ground = terrain->SampleHeight(Vec3(x, 0, z));
    } else if (!warnedNoTerrain_) {
      warnedNoTerrain_ = true;
      log::Warning("SpawnSystem '" + gameObject().name() + "': useTerrain is set but there is no active terrain; ground at 0");
    }
  }
  const bool known = templateIndex >= 0 && static_cast<size_t>(templateIndex) < enemyHeight.size();
  const float height = known ? enemyHeight[static_cast<size_t>(templateIndex)] : 0.0f;
  spawnPoint = Vec3(x, ground + height * 0.5f + spawnHeightOffset, z);
  return spawnPoint;
}

// Searches the whole world, so creatures of another spawner with the same tag count towards this
// school as well.
int SpawnSystem::CountEnemies() {
  curEnemies.clear();
  if (SpawnerTag.empty()) return 0;
  for (GameObject* o : world().FindGameObjectsWithTag(SpawnerTag)) curEnemies.emplace_back(o);
  return static_cast<int>(curEnemies.size());
}

void SpawnSystem::CheckEnemiesLeft() {
  // A run in progress already tops the school up; a second one beside it could overshoot
  // `maxEnemies`.
  if (isSpawning) return;
  if (CountEnemies() < maxEnemies) SpawnEnemy();
}

void SpawnSystem::DestroyEnemies() {
  // Runs are stopped first, or one still waiting would add a creature after the removal. Clearing
  // the flag lets a later CheckEnemiesLeft start again.
  StopAllRoutines();
  isSpawning = false;
  if (SpawnerTag.empty()) return;
  // Removal waits for the end of the frame, so a count made in the same frame still includes these
  // objects.
  for (GameObject* o : world().FindGameObjectsWithTag(SpawnerTag)) world().Destroy(o);
}

// --- Box volume ------------------------------------------------------------------------------

void SpawnSystem::IgnoreUnlessFish(Collider& other) {
  if (other.gameObject().CompareTag(kFishTag)) return;
  if (BoxCollider* box = destroyer.Get()) PhysicsWorld::Of(world()).IgnoreCollision(*box, other);
}

void SpawnSystem::OnTriggerEnter(Collider& other) { IgnoreUnlessFish(other); }

void SpawnSystem::OnTriggerStay(Collider& other) { IgnoreUnlessFish(other); }

void SpawnSystem::OnTriggerExit(Collider& other) {
  GameObject& leaving = other.gameObject();
  // A creature that is removed or switched off inside the box has not left it.
  if (leaving.IsDestroyRequested() || !leaving.activeInHierarchy()) return;
  if (!SpawnerTag.empty() && leaving.CompareTag(SpawnerTag)) {
    // With `maxEnemies` 10 and 10 present, the first leaver starts no run because the count is
    // still 10. If another leaves in a later frame the count is 9, and a run begins.
    world().Destroy(&leaving);
    CheckEnemiesLeft();  // still counts the leaver: its removal waits for the end of the frame
    return;
  }
  if (BoxCollider* box = destroyer.Get()) PhysicsWorld::Of(world()).IgnoreCollision(*box, other);
}

}  // namespace tf::game
