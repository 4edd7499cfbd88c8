// One frame of the baby-care load: 500 kinematic sprites moved by their transforms among 50
// static triggers, one fixed step with its sync, overlap tests and event delivery.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "bench/support/allocation_counter.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics2d/box_collider2d.h"
#include "engine/physics2d/physics2d_world.h"
#include "engine/physics2d/rigidbody2d.h"


namespace tf {
namespace {

// Times whole frames in which every sprite is nudged and the world then stepped once, and counts
// the heap allocations those frames make. Run builds a scene of its own, settles it for 120 frames
// and only then reads the allocation counter, so setup is left out of both figures. The two
// benchmarks differ in one flag, whether the sprites' own boxes are triggers too.
constexpr int kSprites = 500;
constexpr int kTriggers = 50;
constexpr float kDt = 1.0f / 60.0f;

struct Scene {
  World world{1};
  std::vector<GameObject*> sprites;

  explicit Scene(bool spritesAreTriggers) {
    world.time().SetFixedDeltaTime(kDt);
    // Triggers on a 10 x 5 grid, 4 units apart; sprites spread over the same area.
    for (int i = 0; i < kTriggers; ++i) {
      GameObject* t = world.CreateObject("Trigger");
      // Column from the remainder, row from the integer division: trigger 23 stands at x = 12, y =
      // 8.
      t->transform().SetPosition(Vec3(4.0f * (i % 10), 4.0f * (i / 10), 0));
      auto* box = t->AddComponent<BoxCollider2D>();
      box->size = {1.5f, 1.5f};
      box->isTrigger = true;
    }
    for (int i = 0; i < kSprites; ++i) {
      GameObject* s = world.CreateObject("Sprite");
      // Five rows of 100, 3.2 units apart: sprite 250 starts at x = 18.5, y = 6.4. Neighbours in a
      // row are 0.37 apart but 1.2 wide, so each overlaps up to three on either side.
      s->transform().SetPosition(Vec3(0.37f * (i % 100), 0.8f * (i / 100) * 4.0f, 0));
      auto* rb = s->AddComponent<Rigidbody2D>();
      rb->bodyType = RigidbodyType2D::Kinematic;
      rb->gravityScale = 0;
      rb->freezeRotation = true;
      auto* box = s->AddComponent<BoxCollider2D>();
      box->size = {1.2f, 0.8f};
      box->isTrigger = spritesAreTriggers;
      sprites.push_back(s);
    }
    world.Step(kDt);
  }

  // Adds a small step to the current position instead of setting an absolute one. The steps turn
  // through a full circle in about 126 frames, so each sprite loops with a radius of about 1 unit
  // and stays among the triggers however long the run is.
  void MoveAll(int frame) {
    const float phase = 0.05f * static_cast<float>(frame);
    for (size_t i = 0; i < sprites.size(); ++i) {
      Transform& t = sprites[i]->transform();
      const Vec3 p = t.position();
      t.SetPosition(Vec3(p.x + 0.05f * std::sin(phase + static_cast<float>(i)), p.y + 0.05f * std::cos(phase), 0));
    }
  }
};

void Run(benchmark::State& state, bool spritesAreTriggers) {
  Scene scene(spritesAreTriggers);
  int frame = 0;
  for (; frame < 120; ++frame) {  // settle: pair lists and scratch buffers reach their size
    scene.MoveAll(frame);
    scene.world.Step(kDt);
  }
  const long before = tf::bench::AllocationCount();
  for (auto _ : state) {
    scene.MoveAll(++frame);
    scene.world.Step(kDt);
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(tf::bench::AllocationCount() - before) / static_cast<double>(state.iterations());
  Physics2DWorld& physics = Physics2DWorld::Of(scene.world);
  state.counters["pairs"] = static_cast<double>(physics.PairCount());
  state.counters["colliders"] = static_cast<double>(physics.ColliderCount());
}

void BM_KinematicSpritesAmongTriggers(benchmark::State& state) { Run(state, false); }
void BM_KinematicTriggerSpritesAmongTriggers(benchmark::State& state) { Run(state, true); }

BENCHMARK(BM_KinematicSpritesAmongTriggers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KinematicTriggerSpritesAmongTriggers)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tf
