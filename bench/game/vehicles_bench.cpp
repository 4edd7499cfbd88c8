// 50 cars from the generated car template driving their routes round the blocks of a street grid,
// headless: each car's roaming moves its kinematic body, its route steers it at every corner, and
// its marker bobs. One World::Step per iteration after 2 s of driving; reports the heap
// allocations per frame in steady state.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/game/game_bench_world.h"
#include "bench/support/allocation_counter.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/primitive_colliders.h"
#include "game/creatures/my_patrolling_ai_script.h"
#include "game/creatures/vehicle_health.h"
#include "game/creatures/vehicle_movement.h"
#include "game/util/destroy_object.h"
#include "game/util/up_down_object.h"

namespace tf::game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCars = 50;
constexpr float kBlock = 24;   // a block's side, corner to corner
constexpr int kLaps = 40;      // 10 minutes of driving, far more than a run: every car stays on its route

void BM_VehicleTrafficFrame(benchmark::State& state) {
  GameBenchWorld scene("vehicles-bench", kFrame);
  World& world = scene.world();
  // Benchmarks are not linked whole: touch the classes the car template names so they register.
  benchmark::DoNotOptimize(&MyPatrollingAIScript::StaticType());
  benchmark::DoNotOptimize(&VehicleMovement::StaticType());
  benchmark::DoNotOptimize(&VehicleHealth::StaticType());
  benchmark::DoNotOptimize(&DestroyObjectC::StaticType());
  benchmark::DoNotOptimize(&UpDownObjectC::StaticType());
  GameObject* car = world.sceneSource()->Template(world, "vehicle_car");
  if (!car || !car->GetComponent<VehicleMovement>()) {
    state.SkipWithError("the car template did not load");
    return;
  }
  world.CreateObject("Street")->AddComponent<BoxCollider>()->size = {400, 1, 400};
  world.Find("Street")->transform().SetPosition({0, -0.5f, 0});

  // Ten blocks in a row and five rows; each car laps its own block.
  for (int i = 0; i < kCars; ++i) {
    const float x0 = static_cast<float>(i % 10) * (kBlock + 8) - 160, z0 = static_cast<float>(i / 10) * (kBlock + 8) - 80;
    const Vec3 corners[] = {{x0, 0, z0}, {x0, 0, z0 + kBlock}, {x0 + kBlock, 0, z0 + kBlock}, {x0 + kBlock, 0, z0}};
    GameObject* c = world.Instantiate(*car, corners[0], Quat(1, 0, 0, 0));
    c->SetName("Car " + std::to_string(i + 1));
    auto* route = c->GetComponent<VehicleMovement>();
    for (int lap = 0; lap < kLaps; ++lap)
      for (int k = 0; k < 4; ++k) {
        GameObject* w = world.CreateObject("Waypoint", nullptr);
        w->transform().SetPosition(corners[(k + 1) % 4]);
        route->wayPoints.push_back(ObjectRef(w));
      }
  }
  for (int i = 0; i < 120; ++i) world.Step(kFrame);

  const long long before = bench::AllocationCount();
  for (auto _ : state) world.Step(kFrame);
  state.counters["allocsPerFrame"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations());
  int driving = 0;
  for (VehicleMovement* r : world.FindObjectsOfType<VehicleMovement>()) driving += r->driving();
  state.counters["driving"] = driving;
  state.counters["objects"] = static_cast<double>(world.ObjectCount());
}
BENCHMARK(BM_VehicleTrafficFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tf::game
