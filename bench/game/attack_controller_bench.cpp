// Cost of the player's attack controller: its per-frame input step alone while idle, and whole
// frames of a small player scene (controller, follow camera, legacy animation, motor) idle and with
// the attack key held, so the combo routine, its clips and a released hit object every few frames
// are included. Target: one frame of the player creature's components at most 20 µs headless.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/scene/scene_loader.h"
#include "game/combat/attack_trigger.h"

namespace tf::game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

constexpr const char* kScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "ARPGcameraC"}]},
  {"name": "Player", "components": [
    {"type": "StatusC", "atk": 20, "matk": 30, "maxHealth": 100, "health": 100},
    {"type": "CharacterMotor", "gravity": 0},
    {"type": "AudioSource", "playOnAwake": false},
    {"type": "Animation", "playAutomatically": false, "clips": [{"name": "idle", "length": 1, "wrapMode": "Loop", "recipe": "Idle"}]},
    {"type": "AttackTriggerC", "attackPoint": "Player/AttackPoint", "attackPrefab": "bench_swing", "Maincam": "Main Camera",
     "attackCombo": [{"name": "bite1", "length": 0.4, "recipe": "Bite"}, {"name": "bite2", "length": 0.4, "recipe": "Bite"},
                     {"name": "bite3", "length": 0.5, "recipe": "Bite"}]}],
   "children": [{"name": "AttackPoint", "position": [0, 0.3, 1]},
                {"name": "Body", "children": [{"name": "Jaw"}, {"name": "Tail"}, {"name": "FinLeft", "position": [-0.4, 0, 0]}]}]}
]})";

struct PlayerScene {
  PlayerScene() : world(3), loader(world, DefaultContentRoot()) {
    log::SetMinimumLevel(LogLevel::Warning);
    world.time().SetFixedDeltaTime(kFrame);
    world.SetSceneSource(&loader);
    InputSystem::Of(world);
    loader.AddTemplateFromString("bench_swing", R"({"object": {"name": "Swing", "components": [
      {"type": "BulletStatusC"}, {"type": "DestroyObjectC", "duration": 0.2}]}})");
    loader.LoadFromString(kScene, "bench");
    world.Step(kFrame);
    attack = world.Find("Player")->GetComponent<AttackTriggerC>();
  }
  World world;
  SceneLoader loader;
  AttackTriggerC* attack = nullptr;
};

void BM_AttackUpdateIdle(benchmark::State& state) {
  PlayerScene s;
  for (auto _ : state) s.attack->Update();
}
BENCHMARK(BM_AttackUpdateIdle);

void BM_PlayerFrameIdle(benchmark::State& state) {
  PlayerScene s;
  for (auto _ : state) s.world.Step(kFrame);
}
BENCHMARK(BM_PlayerFrameIdle)->Unit(benchmark::kMicrosecond);

void BM_PlayerFrameMidCombo(benchmark::State& state) {
  PlayerScene s;
  InputSystem::Of(s.world).SetVirtualKey(Key::A, true);
  for (int i = 0; i < 120; ++i) s.world.Step(kFrame);  // into the steady cycle of swings and pauses
  int64_t swings = 0;
  for (auto _ : state) {
    const int32_t before = s.attack->c;
    s.world.Step(kFrame);
    swings += s.attack->c != before;
  }
  state.counters["swing_frames"] = benchmark::Counter(static_cast<double>(swings), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlayerFrameMidCombo)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tf::game
