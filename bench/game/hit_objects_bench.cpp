// 1,000 hit objects flying through a field of enemies and scenery: their movement, the physics
// step with its trigger events and the damage carrier's contact rules, one frame per iteration.
// Shots and pop-ups come from their templates' pools, as in the game; `allocs/frame` counts the
// heap allocations of the timed frames.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench/support/allocation_counter.h"

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_loader.h"
#include "game/combat/bullet_shot.h"
#include "game/combat/bullet_status.h"
#include "game/combat/status.h"
#include "packages/popuptext/popup_text.h"

namespace tf::game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kLane = 40.0f;  // shots fly from z = 0 to z = kLane and start over
constexpr int kHitLayer = 8;

void BM_HitObjectsAliveAndMoving(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  World world(7);
  world.time().SetFixedDeltaTime(kFrame);
  SceneLoader loader(world, DefaultContentRoot());
  world.SetSceneSource(&loader);
  loader.AddTemplateFromString(
      "bench_popup", R"({"object": {"name": "Popup", "components": [{"type": "PopupText"}]}})");

  physics::IgnoreLayerCollision(world, kHitLayer, kHitLayer);
  // A grid of immortal enemies and rocks the shots pass through.
  for (int i = 0; i < 100; ++i) {
    GameObject* o = world.CreateObject(i % 2 ? "Rock" : "Shark");
    o->transform().SetPosition({static_cast<float>(i % 10) * 4.0f, 0, 5.0f + static_cast<float>(i / 10) * 3.0f});
    o->AddComponent<BoxCollider>();
    if (i % 2 == 0) {
      o->SetTag("Enemy");
      auto* s = o->AddComponent<StatusC>();
      s->maxHealth = s->health = 1000;
      s->immortal = true;
    }
  }
  // A trigger sphere on a body (made kinematic by the shot), the carrier and the straight flight.
  GameObject* shot = loader.AddTemplateFromString("bench_shot", R"({"object": {"name": "Shot", "layer": 8,
    "components": [{"type": "SphereCollider", "isTrigger": true}, {"type": "Rigidbody"},
                   {"type": "BulletStatusC", "Popup": "bench_popup"}, {"type": "BulletShotC", "duration": 1e9}]}})");
  auto makeShot = [&](int i, bool spread) {
    const float z = spread ? static_cast<float>(i % 25) * (kLane / 25) : 0.0f;
    GameObject* o = world.InstantiatePooled(*shot, {static_cast<float>(i % 40), 0.0f, z}, Quat(1, 0, 0, 0));
    o->GetComponent<BulletStatusC>()->Setting(20, 0, "Player", nullptr);
    return ObjectRef(o);
  };
  std::vector<ObjectRef> shots;
  for (int i = 0; i < count; ++i) shots.push_back(makeShot(i, true));
  world.Step(kFrame);

  // A shot spent on an enemy is replaced at the start of its lane, so 1,000 stay alive.
  auto replaceSpent = [&] {
    for (size_t i = 0; i < shots.size(); ++i) {
      GameObject* o = shots[i].Get();
      if (!o) {
        shots[i] = makeShot(static_cast<int>(i), false);  // from the start of the lane
        continue;
      }
      Vec3 p = o->transform().position();
      if (p.z > kLane) o->transform().SetPosition({p.x, p.y, p.z - kLane});
    }
  };
  // Five seconds, well past the first pop-ups' lifetime, so the pools hold what the steady state
  // needs (they grow only when more are alive at once than ever before).
  for (int i = 0; i < 300; ++i) {
    world.Step(kFrame);
    replaceSpent();
  }

  long long allocations = 0;
  for (auto _ : state) {
    const long long before = tf::bench::AllocationCount();
    world.Step(kFrame);
    allocations += tf::bench::AllocationCount() - before;
    state.PauseTiming();
    replaceSpent();
    state.ResumeTiming();
  }
  state.counters["allocs/frame"] =
      static_cast<double>(allocations) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["touching_pairs"] = static_cast<double>(PhysicsWorld::Of(world).touchingPairCount());
  state.counters["objects"] = static_cast<double>(world.ObjectCount());
  state.counters["popups"] = static_cast<double>(world.AllOfType(PopupText::StaticType()).size());
}
BENCHMARK(BM_HitObjectsAliveAndMoving)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tf::game
