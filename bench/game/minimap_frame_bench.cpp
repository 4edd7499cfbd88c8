// What the minimap costs a frame of the real gameplay scene, headless: the same frame with the map
// panel shown and hidden, through the render system with the counting renderer, so the map
// camera's culling and batching count as well as the marker icons. The player (immortal, so the
// run never ends) floats among the first quest's sharks, which bite (each bite copies its hit
// object's template), or alone in the bay, where nothing is made. Reports the time and the heap
// allocations per frame in steady state, and the markers on the map.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/game/game_bench_world.h"
#include "bench/support/allocation_counter.h"
#include "engine/core/world.h"
#include "engine/render/null_renderer.h"
#include "engine/render/render_system.h"
#include "game/combat/status.h"
#include "game/quest/quest_manager.h"
#include "game/shell/settings_keys.h"
#include "game/util/ui_glue.h"
#include "packages/minimap/minimap.h"

namespace tf::game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

void BM_GamePlayFrameWithMinimap(benchmark::State& state) {
  const bool mapShown = state.range(0) == 1;
  GameBenchWorld scene("minimap-bench", kFrame);
  World& world = scene.world();
  world.AddSystem<RenderSystem>(std::make_unique<NullRenderer>());
  Settings::Of(world).Set(keys::Tutorial, 1);
  Settings::Of(world).Set(keys::CurrentLevel, 1);
  if (!world.LoadSceneNow("GamePlay")) {
    state.SkipWithError("the gameplay scene did not load");
    return;
  }
  QuestManager* quest = QuestManager::ins(world);
  for (int i = 0; i < 300; ++i) world.Step(kFrame);  // the briefing types out
  quest->StartGame();
  if (StatusC* player = quest->status.Get()) {
    player->immortal = true;
    if (state.range(1) == 1) player->transform().SetPosition({-95, 50, 60});  // alone in the bay
  }
  for (int i = 0; i < 600; ++i) world.Step(kFrame);  // creatures settle into their rounds
  SetShown(quest->mapPnl, mapShown);
  for (int i = 0; i < 60; ++i) world.Step(kFrame);
  const minimap::Minimap* map = quest->MapScript.Get();
  if (!map || map->drawing() != mapShown) {
    state.SkipWithError("the minimap is not in the state asked for");
    return;
  }

  const long long before = bench::AllocationCount();
  for (auto _ : state) world.Step(kFrame);
  state.counters["allocsPerFrame"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations());
  state.counters["markers"] = static_cast<double>(map->shownMarkers().size());
  state.counters["cameras"] = static_cast<double>(RenderSystem::Of(world)->stats().cameras);
}
// First: 0 the map panel hidden (nothing drawn for it), 1 shown; second: 0 among the sharks, 1 alone.
BENCHMARK(BM_GamePlayFrameWithMinimap)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tf::game
