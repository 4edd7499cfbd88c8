// 50 to 1,600 creatures in the jungle sea's water, over its shaped terrain and walled by reefs, headless: predators notice a player that swims a circle
// through them, chase and bite it with the real bite template; passive creatures flee; the rest
// patrol and bump into the walls. One frame (AI, patrol, controllers, physics, hit objects) per
// iteration.

#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/terrain_collider.h"
#include "engine/scene/scene_loader.h"
#include "game/combat/bullet_set_parent.h"
#include "game/combat/status.h"
#include "game/creatures/ai_set.h"
#include "game/creatures/ai_swim.h"
#include "game/creatures/patrolling_ai.h"
#include "game/util/destroy_object.h"
#include "game/world/sea_terrain.h"
#include "packages/popuptext/popup_text.h"

namespace tf::game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kHalfSize = 60;  // the walled area is 120 x 120
constexpr float kPlayerCircle = 30;
constexpr float kSwimHeight = 48;  // the sea floor lies near 40, the surface at 59.5

void Wall(World& world, const char* name, const Vec3& at, const Vec3& size) {
  GameObject* o = world.CreateObject(name);
  o->SetTag("Wall");
  o->transform().SetPosition(at);
  o->AddComponent<BoxCollider>()->size = size;
}

template <class Ai>
void Creature(World& world, const char* name, const Vec3& at, bool predator, const TemplateRef& bite) {
  GameObject* o = world.CreateObject(name);
  o->transform().SetPosition(at);
  o->transform().SetEulerAngles({0, static_cast<float>(world.random().Range(0, 360)), 0});
  auto* s = o->AddComponent<StatusC>();
  s->maxHealth = s->health = 100;
  s->atk = 5;
  o->AddComponent<CharacterController>();
  auto* patrol = o->AddComponent<PatrollingAiC>();
  patrol->idleDuration = 0.5f;
  patrol->moveDuration = 2;
  patrol->Duration = 0.5f;
  auto* ai = o->AddComponent<Ai>();
  ai->Agressive = predator;
  ai->bulletPrefab = bite;
  ai->attackAnimation = {"bite"};
  ai->movingAnimation = "swim";
  ai->walkAnimation = "swim";
  ai->idleAnimation = "idle";
}

void BM_CreatureAiFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  World world(11);
  world.time().SetFixedDeltaTime(kFrame);
  // Benchmarks are not linked whole: touch the classes the bite template names so they register.
  benchmark::DoNotOptimize(&BulletSetParentC::StaticType());
  benchmark::DoNotOptimize(&DestroyObjectC::StaticType());
  benchmark::DoNotOptimize(&PopupText::StaticType());
  SceneLoader loader(world, DefaultContentRoot());
  world.SetSceneSource(&loader);
  GameObject* bitePrototype = loader.Template(world, "hit_bite");
  const TemplateRef bite{"hit_bite", bitePrototype};

  GameObject* terrain = world.CreateObject("Terrain");
  terrain->transform().SetPosition({-200, 0, -200});
  terrain->AddComponent<TerrainCollider>();
  terrain->AddComponent<SeaTerrain>();
  world.CreateObject("Water Ceiling")->AddComponent<BoxCollider>()->size = {400, 1, 400};
  world.Find("Water Ceiling")->transform().SetPosition({0, 60.8f, 0});
  const float reefY = kSwimHeight - 2;
  Wall(world, "Reef N", {0, reefY, kHalfSize}, {2 * kHalfSize, 16, 1});
  Wall(world, "Reef S", {0, reefY, -kHalfSize}, {2 * kHalfSize, 16, 1});
  Wall(world, "Reef E", {kHalfSize, reefY, 0}, {1, 16, 2 * kHalfSize});
  Wall(world, "Reef W", {-kHalfSize, reefY, 0}, {1, 16, 2 * kHalfSize});
  for (int i = 0; i < 12; ++i)
    Wall(world, "Rock", {static_cast<float>(i % 4) * 30 - 45, kSwimHeight - 5, static_cast<float>(i / 4) * 40 - 40}, {3, 6, 3});

  GameObject* player = world.CreateObject("Player");
  player->SetTag("Player");
  player->AddComponent<SphereCollider>()->radius = 0.6f;
  auto* playerStatus = player->AddComponent<StatusC>();
  playerStatus->maxHealth = playerStatus->health = 1000;
  playerStatus->immortal = true;

  // A grid of creatures: two of three are predators.
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  const float spacing = (2 * kHalfSize - 10) / static_cast<float>(side);
  for (int i = 0; i < count; ++i) {
    const Vec3 at{-kHalfSize + 5 + spacing * static_cast<float>(i % side), kSwimHeight,
                  -kHalfSize + 5 + spacing * static_cast<float>(i / side)};
    if (i % 3 == 2) Creature<AiSwimC>(world, "FishSwimmer", at, false, bite);
    else Creature<AIsetC>(world, "Shark", at, true, bite);
  }

  double t = 0;
  auto movePlayer = [&] {
    t += kFrame;
    const float a = static_cast<float>(t) * 0.08f;  // 2.4 units per second: chasers (4) catch up
    player->transform().SetPosition({kPlayerCircle * std::cos(a), kSwimHeight, kPlayerCircle * std::sin(a)});
  };
  for (int i = 0; i < 240; ++i) {  // settle: chases start, bites fly
    movePlayer();
    world.Step(kFrame);
  }

  for (auto _ : state) {
    movePlayer();
    world.Step(kFrame);
  }
  int chasing = 0, biting = 0, fleeing = 0;
  for (AIsetC* ai : world.FindObjectsOfType<AIsetC>()) {
    chasing += ai->followState != EnemyAiBase::AIState::Idle;
    biting += ai->attacking;
  }
  for (PatrollingAiC* p : world.FindObjectsOfType<PatrollingAiC>()) fleeing += p->Run;
  state.counters["chasing"] = chasing;
  state.counters["biting"] = biting;
  state.counters["fleeing"] = fleeing;
  state.counters["objects"] = static_cast<double>(world.ObjectCount());
  // The figure to compare across counts: a frame's cost per creature (linear scaling keeps it flat).
  state.counters["us/creature"] = benchmark::Counter(static_cast<double>(state.iterations()) * count * 1e-6,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// The same walled area for every count: 1,600 creatures are eight times as dense as 200.
BENCHMARK(BM_CreatureAiFrame)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Arg(1600)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tf::game
