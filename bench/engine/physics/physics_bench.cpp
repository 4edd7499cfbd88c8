// 3D physics costs: a frame of 1,000 character-controller moves plus one physics step, and ray and
// sphere queries among 10,000 colliders (with a test of every collider for comparison).

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitive_colliders.h"

namespace tf {
namespace {

// Times a crowd scene frame by frame and, apart from it, single ray and sphere queries. The
// crowd's world is built anew at each call of its benchmark and settled before the clock starts.
// The query world is built once, stepped once and then shared, so the three query benchmarks cycle
// through the same 1,024 origins and their times can be compared.
constexpr float kDt = 1.0f / 60.0f;

// --- 1,000 controllers among 1,000 static colliders and 100 triggers ---------------------------

struct CrowdScene {
  std::unique_ptr<World> world = std::make_unique<World>(7);
  std::vector<CharacterController*> walkers;
  CrowdScene() {
    world->time().SetFixedDeltaTime(kDt);
    Random& rng = world->random();
    GameObject* ground = world->CreateObject("Ground");
    // The 1-unit-thick ground box is centred half a unit down, so its top lies at y = 0.
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {400, 1, 400};
    for (int i = 0; i < 999; ++i) {  // with the ground: 1,000 static colliders
      GameObject* o = world->CreateObject("Rock");
      const Vec3 size(rng.Range(0.5f, 3.0f), rng.Range(0.5f, 3.0f), rng.Range(0.5f, 3.0f));
      // Half the height as y stands the rock on the ground: a height of 2 puts the centre at 1 and
      // the base at 0.
      o->transform().SetPosition({rng.Range(-150.0f, 150.0f), size.y * 0.5f, rng.Range(-150.0f, 150.0f)});
      o->transform().SetEulerAngles({0, rng.Range(0.0f, 360.0f), 0});
      o->AddComponent<BoxCollider>()->size = size;
    }
    for (int i = 0; i < 100; ++i) {
      GameObject* o = world->CreateObject("Zone");
      o->transform().SetPosition({rng.Range(-150.0f, 150.0f), 1, rng.Range(-150.0f, 150.0f)});
      auto* s = o->AddComponent<SphereCollider>();
      s->radius = 3;
      s->isTrigger = true;
    }
    for (int i = 0; i < 1000; ++i) {
      GameObject* o = world->CreateObject("Walker");
      o->transform().SetPosition({rng.Range(-140.0f, 140.0f), 1.1f, rng.Range(-140.0f, 140.0f)});
      walkers.push_back(o->AddComponent<CharacterController>());
    }
    for (int i = 0; i < 30; ++i) Frame(i);  // settle onto the ground
  }
  // Each walker's heading is 2.399 radians on from the one before and turns 0.02 radians per
  // frame, so a full circle takes about 314 frames and nobody walks straight out of the field. The
  // moves come before Step, so the step works on this frame's movement.
  void Frame(int frame) {
    for (size_t i = 0; i < walkers.size(); ++i) {
      const float a = static_cast<float>(i) * 2.399f + static_cast<float>(frame) * 0.02f;
      walkers[i]->SimpleMove({3 * std::cos(a), 0, 3 * std::sin(a)});
    }
    world->Step(kDt);  // one fixed step per frame: the physics step and its events
  }
};

void BM_ThousandControllersFrame(benchmark::State& state) {
  log::SetMinimumLevel(LogLevel::Warning);
  CrowdScene scene;
  // The constructor has run frames 0 to 29; going on from 30 lets the headings turn without a
  // jump.
  int frame = 30;
  for (auto _ : state) scene.Frame(frame++);
  int grounded = 0;
  // Read after the timed loop, so this counts the walkers on the ground in the last frame only.
  for (CharacterController* cc : scene.walkers) grounded += cc->isGrounded();
  state.counters["grounded"] = grounded;
  state.counters["pairs"] = static_cast<double>(PhysicsWorld::Of(*scene.world).touchingPairCount());
}
BENCHMARK(BM_ThousandControllersFrame)->Unit(benchmark::kMillisecond);

// --- 10,000 colliders for queries --------------------------------------------------------------

struct FieldScene {
  std::unique_ptr<World> world = std::make_unique<World>(11);
  PhysicsWorld* physics = nullptr;
  std::vector<Vec3> origins, directions;
  FieldScene() {
    world->time().SetFixedDeltaTime(kDt);
    Random& rng = world->random();
    for (int i = 0; i < 10000; ++i) {  // 10,000 colliders over 500 x 500 units
      GameObject* o = world->CreateObject("Thing");
      o->transform().SetPosition({rng.Range(-250.0f, 250.0f), rng.Range(0.0f, 5.0f), rng.Range(-250.0f, 250.0f)});
      o->transform().SetEulerAngles({0, rng.Range(0.0f, 360.0f), 0});
      switch (i % 3) {
        case 0: o->AddComponent<BoxCollider>()->size = {rng.Range(0.5f, 3.0f), 1, rng.Range(0.5f, 3.0f)}; break;
        case 1: o->AddComponent<SphereCollider>()->radius = rng.Range(0.3f, 1.5f); break;
        default: o->AddComponent<CapsuleCollider>(); break;
      }
    }
    physics = &PhysicsWorld::Of(*world);
    // Done here so that the first step with 10,000 new colliders is not charged to a timed query.
    world->Step(kDt);
    for (int i = 0; i < 1024; ++i) {
      origins.push_back({rng.Range(-250.0f, 250.0f), rng.Range(0.0f, 5.0f), rng.Range(-250.0f, 250.0f)});
      const float a = rng.Range(0.0f, 2 * math::kPi);
      // The flat part has length 1 and y adds at most 0.05, so a direction is stored without
      // normalising and is at most about 1.00125 long.
      directions.push_back({std::cos(a), rng.Range(-0.05f, 0.05f), std::sin(a)});
    }
  }
};

// Built at the first call, which each query benchmark makes before its timed loop, and kept until
// the program ends. The benchmarks must only read it, or they would affect one another.
FieldScene& Field() {
  static FieldScene scene;
  return scene;
}

void BM_Raycast10k(benchmark::State& state) {
  FieldScene& s = Field();
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    // The mask wraps like % 1024 because 1,024 is a power of two: 1023 stays 1023 and 1024 becomes
    // 0. It must change with the number of rays.
    const size_t k = i++ & 1023;
    auto hit = s.physics->Raycast(s.origins[k], s.directions[k], 100);
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit rate"] = static_cast<double>(hits) / static_cast<double>(i);
}
BENCHMARK(BM_Raycast10k);

// The same ray tested against every collision object, one by one (what a scan would cost).
void BM_Raycast10kEveryCollider(benchmark::State& state) {
  FieldScene& s = Field();
  const btCollisionObjectArray& all = s.physics->bullet().getCollisionObjectArray();
  size_t i = 0;
  for (auto _ : state) {
    const size_t k = i++ & 1023;
    const btVector3 from(s.origins[k].x, s.origins[k].y, s.origins[k].z);
    const Vec3 end = s.origins[k] + s.directions[k] * 100.0f;
    const btVector3 to(end.x, end.y, end.z);
    // Each ray needs a fresh callback: it keeps the closest hit fraction so far, starting at 1 for
    // no hit, and the later tests accept only nearer hits.
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    const btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
    for (int n = 0; n < all.size(); ++n)
      btCollisionWorld::rayTestSingle(fromT, toT, all[n], all[n]->getCollisionShape(), all[n]->getWorldTransform(), cb);
    benchmark::DoNotOptimize(cb.m_closestHitFraction);
  }
}
BENCHMARK(BM_Raycast10kEveryCollider)->Unit(benchmark::kMicrosecond);

void BM_OverlapSphere20(benchmark::State& state) {
  FieldScene& s = Field();
  // Kept across queries so that its capacity is reused and the timing is not dominated by growing
  // it.
  std::vector<Collider*> out;
  size_t i = 0, found = 0;
  for (auto _ : state) {
    const size_t k = i++ & 1023;
    s.physics->OverlapSphere(s.origins[k], 20, layers::kAll, out);
    found += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["colliders found"] = static_cast<double>(found) / static_cast<double>(i);
}
BENCHMARK(BM_OverlapSphere20);

}  // namespace
}  // namespace tf
