// Cost of the character status's hit rules: 10,000 hits per iteration (target: at most 1 ms).

#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/combat/status.h"

namespace tf::game {
namespace {

constexpr int kHits = 10'000;

// A world with one character that survives the hits; `autoGuard` adds the guard draw to each.
void RunHits(benchmark::State& state, int32_t autoGuard) {
  log::SetMinimumLevel(LogLevel::Warning);
  World world(1);
  StatusC* s = world.CreateObject("Target")->AddComponent<StatusC>();
  s->def = 5;
  s->elementEffective[1].effective = 150;
  s->hiddenStatus.autoGuard = autoGuard;
  world.Step(1.0f / 60);
  const Elementala elements[] = {Elementala::Normal, Elementala::Fire, Elementala::Ice, Elementala::Earth};
  for (auto _ : state) {
    s->maxHealth = s->health = 1'000'000'000;
    for (int i = 0; i < kHits; ++i) {
      std::string text = s->OnDamage(20 + (i & 63), elements[i & 3]);
      benchmark::DoNotOptimize(text);
    }
  }
  state.SetItemsProcessed(state.iterations() * kHits);
}

void BM_OnDamage10k(benchmark::State& state) { RunHits(state, 0); }
void BM_OnDamage10kWithGuard(benchmark::State& state) { RunHits(state, 25); }
BENCHMARK(BM_OnDamage10k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OnDamage10kWithGuard)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tf::game
