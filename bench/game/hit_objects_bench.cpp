// 1,000 hit objects flying through a field of enemies and scenery: their movement, the physics
// step with its trigger events and the damage carrier's contact rules, one frame per iteration.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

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
  GameObject* popup = loader.AddTemplateFromString(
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
  const TemplateRef popupRef{"bench_popup", popup};
  auto makeShot = [&](int i, bool spread) {
    GameObject* o = world.CreateObject("Shot");
    o->SetLayer(kHitLayer);
    const float z = spread ? static_cast<float>(i % 25) * (kLane / 25) : 0.0f;
    o->transform().SetPosition({static_cast<float>(i % 40), 0.0f, z});
    o->AddComponent<SphereCollider>()->isTrigger = true;
    o->AddComponent<Rigidbody>();
    auto* c = o->AddComponent<BulletStatusC>();
    c->Popup = popupRef;
    c->Setting(20, 0, "Player", nullptr);
    o->AddComponent<BulletShotC>()->duration = 1e9f;
    return ObjectRef(o);
  };
  std::vector<ObjectRef> shots;
  for (int i = 0; i < count; ++i) shots.push_back(makeShot(i, true));
  world.Step(kFrame);

  for (auto _ : state) {
    world.Step(kFrame);
    state.PauseTiming();
    // A shot spent on an enemy is replaced at the start of its lane, so 1,000 stay alive.
    for (size_t i = 0; i < shots.size(); ++i) {
      GameObject* o = shots[i].Get();
      if (!o) {
        shots[i] = makeShot(static_cast<int>(i), false);  // from the start of the lane
        continue;
      }
      Vec3 p = o->transform().position();
      if (p.z > kLane) o->transform().SetPosition({p.x, p.y, p.z - kLane});
    }
    state.ResumeTiming();
  }
  state.counters["touching_pairs"] = static_cast<double>(PhysicsWorld::Of(world).touchingPairCount());
  state.counters["objects"] = static_cast<double>(world.ObjectCount());
  state.counters["popups"] = static_cast<double>(world.AllOfType(PopupText::StaticType()).size());
}
BENCHMARK(BM_HitObjectsAliveAndMoving)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tf::game
