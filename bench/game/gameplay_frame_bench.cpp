// One frame of the real gameplay scene, headless: the jungle sea with its terrain and scenery, the
// first quest's sharks, the wildlife, the HUD, the player's trigger handler and every creature's
// health bar. The player (immortal, so the run never ends) floats either among the first quest's
// sharks, which find it and bite (each bite copies its hit-object template), or far out in the
// bay, where everything patrols and nothing is made. The scene's ad controller is either removed or
// set up as after a start without its download (fallback lists, every network started and loaded),
// so the two show what the controller and the ad simulator add. Reports the time and the heap
// allocations per frame in steady state.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "bench/game/game_bench_world.h"
#include "bench/support/allocation_counter.h"
#include "engine/core/world.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/scene_loader.h"
#include "game/ads/ad_mediation.h"
#include "game/combat/status.h"
#include "game/quest/quest_manager.h"
#include "game/shell/settings_keys.h"
#include "packages/coinstore/coin_store.h"

namespace tf::game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

void BM_GamePlayFrame(benchmark::State& state) {
  {
    GameBenchWorld scene("gameplay-bench", kFrame);
    World& world = scene.world();
    Settings::Of(world).Set(keys::Tutorial, 1);
    Settings::Of(world).Set(keys::CurrentLevel, 1);
    if (!world.LoadSceneNow("GamePlay")) {
      state.SkipWithError("the gameplay scene did not load");
      return;
    }
    if (state.range(1) == 0) {
      if (GameObject* ads = world.Find("AdsSequence")) world.Destroy(ads);
      world.Step(kFrame);
    } else if (AdMediation* ads = AdMediation::instance(world)) {
      Settings settings = Settings::Of(world);
      for (int i = 0; i < kAdIdCount; ++i) settings.Set(keys::AdId(i), "bench-" + std::to_string(i));
      settings.Set(keys::AdId(13), "0123456789abcdef01234567");
      ads->InspectorInterstitialAdsInit_Withoutnet();
      ads->InspectorRewardAdsInit_Withoutnet();
      ads->InspectorNativeAdsInit_Withoutnet();
      ads->AdsIdsInit_withoutNet();
    } else {
      state.SkipWithError("the gameplay scene has no ad controller");
      return;
    }
    QuestManager* quest = QuestManager::ins(world);
    for (int i = 0; i < 300; ++i) world.Step(kFrame);  // the briefing types out
    quest->StartGame();
    if (StatusC* player = quest->status.Get()) {
      player->immortal = true;
      if (state.range(0) == 1) player->transform().SetPosition({-95, 50, 60});  // alone in the bay
    }
    for (int i = 0; i < 600; ++i) world.Step(kFrame);  // creatures settle into their rounds

    const long long before = bench::AllocationCount();
    for (auto _ : state) world.Step(kFrame);
    state.counters["allocsPerFrame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations());
    state.counters["objects"] = static_cast<double>(world.ObjectCount());
  }
}
// First: 0 among the sharks, 1 alone. Second: 0 without the ad controller, 1 with it set up.
BENCHMARK(BM_GamePlayFrame)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"alone", "ads"})->Unit(benchmark::kMillisecond);

// One frame of the harbour city, headless, at its raid (level 20): the street traffic on its routes,
// the moored boats, the harbour's fish and dolphins, the raiders' boats and jet skis roaming, and the
// ally dolphin beside the immortal player, with the scene's ad controller removed.
void BM_CityFrame(benchmark::State& state) {
  {
    GameBenchWorld scene("city-bench", kFrame);
    World& world = scene.world();
    Settings::Of(world).Set(keys::Tutorial, 1);
    Settings::Of(world).Set(keys::CurrentLevel, 20);
    if (!world.LoadSceneNow("CityGamePlay")) {
      state.SkipWithError("the city's gameplay scene did not load");
      return;
    }
    if (GameObject* ads = world.Find("AdsSequence")) world.Destroy(ads);
    QuestManager* quest = QuestManager::ins(world);
    quest->SkipCutScene();  // the harbour flyover
    for (int i = 0; i < 300; ++i) world.Step(kFrame);  // the briefing types out
    quest->StartGame();
    if (StatusC* player = quest->status.Get()) player->immortal = true;
    for (int i = 0; i < 600; ++i) world.Step(kFrame);  // traffic and creatures settle into their rounds

    const long long before = bench::AllocationCount();
    for (auto _ : state) world.Step(kFrame);
    state.counters["allocsPerFrame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations());
    state.counters["objects"] = static_cast<double>(world.ObjectCount());
  }
}
BENCHMARK(BM_CityFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tf::game
