// Cost of one frame of the player's movement, headless: the follow camera (orbit, placement and
// the wall test) and the swimming controller with its speed choice (a controller move through a
// walled basin). Target: the player creature's components together within 20 µs a frame.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/support/allocation_counter.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/primitive_colliders.h"
#include "game/combat/arpg_camera.h"
#include "game/combat/player_input_controller.h"
#include "game/combat/player_mecanim_animation.h"
#include "game/combat/underwater_controller.h"
#include "packages/actionkit/character_motor.h"


namespace tf::game {
namespace {

// Heap allocations per iteration of a benchmark loop.
void ReportAllocations(benchmark::State& state, long long before) {
  state.counters["allocs/frame"] =
      static_cast<double>(tf::bench::AllocationCount() - before) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

constexpr float kFrame = 1.0f / 60;

void Solid(World& world, const char* name, Vec3 at, Vec3 size, const char* tag) {
  GameObject* o = world.CreateObject(name);
  o->SetTag(tag);
  o->transform().SetPosition(at);
  o->AddComponent<BoxCollider>()->size = size;
}

// A walled basin with a few rocks, the player swimming in a circle (full stick, steering and
// run mode on) and the camera following it.
struct Basin {
  World world{1};
  UnderwaterControllerC* swim = nullptr;
  PlayerInputControllerC* speed = nullptr;
  ARPGcameraC* camera = nullptr;

  Basin() {
    log::SetMinimumLevel(LogLevel::Warning);
    world.time().SetFixedDeltaTime(kFrame);
    Solid(world, "Seabed", Vec3(0, -0.5f, 0), Vec3(84, 1, 84), "Untagged");
    Solid(world, "North Wall", Vec3(0, 7, 41), Vec3(84, 14, 2), "Wall");
    Solid(world, "South Wall", Vec3(0, 7, -41), Vec3(84, 14, 2), "Wall");
    Solid(world, "East Wall", Vec3(41, 7, 0), Vec3(2, 14, 84), "Wall");
    Solid(world, "West Wall", Vec3(-41, 7, 0), Vec3(2, 14, 84), "Wall");
    for (int i = 0; i < 6; ++i) Solid(world, "Rock", Vec3(-25 + 10 * i, 1, 12), Vec3(3), "Wall");

    GameObject* player = world.CreateObject("Player");
    player->SetTag("Player");
    player->transform().SetPosition(Vec3(0, 3, -20));
    player->AddComponent<CharacterController>();
    player->AddComponent<actionkit::CharacterMotor>()->gravity = 0;
    swim = player->AddComponent<UnderwaterControllerC>();
    speed = player->AddComponent<PlayerInputControllerC>();
    camera = world.CreateObject("Main Camera")->AddComponent<ARPGcameraC>();

    InputSystem& input = InputSystem::Of(world);
    input.SetAxisOverride("Vertical", 1);
    input.SetAxisOverride("Horizontal", 1);  // 3 degrees a frame: a circle about 4 units across
    input.SetAxisOverride("Mouse X", 0.25f);
    PlayerMecanimAnimationC::SetRunning(world, true);
    world.Step(kFrame);
  }
};

// The components' own per-frame steps, called as the frame loop calls them.
void BM_PlayerMovementComponents(benchmark::State& state) {
  Basin b;
  const long long before = tf::bench::AllocationCount();
  for (auto _ : state) {
    b.speed->Update();
    b.swim->Update();
    b.camera->LateUpdate();
  }
  ReportAllocations(state, before);
  benchmark::DoNotOptimize(b.swim->transform().position());
}
BENCHMARK(BM_PlayerMovementComponents)->Unit(benchmark::kMicrosecond);

// A whole headless frame of that world (input roll, physics step, the components), for scale.
void BM_PlayerMovementWorldFrame(benchmark::State& state) {
  Basin b;
  for (int i = 0; i < 120; ++i) b.world.Step(kFrame);  // one full circle: every buffer has grown
  const long long before = tf::bench::AllocationCount();
  for (auto _ : state) b.world.Step(kFrame);
  ReportAllocations(state, before);
  benchmark::DoNotOptimize(b.swim->transform().position());
}
BENCHMARK(BM_PlayerMovementWorldFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tf::game
