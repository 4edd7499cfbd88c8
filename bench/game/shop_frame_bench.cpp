// One windowed frame of the main menu's shop panel (its UI, and the turning platform with the three
// creatures dressed on it) against one frame of the gameplay HUD with the player creature alone
// (the rest of the sea switched off), both from the real scenes of content/ with the OpenGL
// renderer at 1280x720, with the heap allocations per frame; and the whole gameplay scene after the
// quest's start with the minimap shown and hidden (what drawing the map costs). Run under xvfb-run:
//   LP_NUM_THREADS=2 taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" ./tf_shop_frame_bench

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/game/game_bench_world.h"
#include "bench/support/allocation_counter.h"
#include "bench/support/bench_window.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/gl/gl_renderer.h"
#include "engine/gl/window.h"
#include "engine/render/render_system.h"
#include "engine/render/texture_library.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/ui_draw_system.h"
#include "game/combat/status.h"
#include "game/quest/quest_manager.h"
#include "game/shell/main_menu.h"
#include "game/shell/settings_keys.h"
#include "game/shop/inappurchase.h"
#include "game/util/ui_glue.h"
#include "packages/coinstore/coin_store.h"

namespace tf::game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The shop as the player sees it, with all three creatures on the platform side by side.
void ShowShop(World& world) {
  world.FindObjectOfType<gameStartPoint>(true)->gotoInApp();
  world.Step(kFrame);
  inappurchase* shop = inappurchase::ins(world);
  for (size_t i = 0; i < shop->playerData.size(); ++i) {
    GameObject* creature = shop->playerData[i].Player.Get();
    creature->SetActive(true);
    creature->transform().SetLocalPosition({-1.6f + 1.6f * static_cast<float>(i), 0.35f, 0});
  }
}

// The HUD over the player creature, nothing else of the sea.
void ShowHudAndPlayer(World& world) {
  QuestManager* quest = QuestManager::ins(world);
  if (quest->CutScenePlaying()) quest->SkipCutScene();
  for (int i = 0; i < 300; ++i) world.Step(kFrame);  // the briefing types out
  quest->StartGame();
  const std::set<std::string> kept = {"HUD", "Main Camera", "Sun", "Player", "Quest Controller", "Status Overlay"};
  const std::vector<GameObject*> roots = world.Roots();
  for (GameObject* root : roots)
    if (!kept.count(root->name())) root->SetActive(false);
}

// The whole sea after the quest's start, the player immortal, with the map panel shown or hidden.
void StartQuestWithMap(World& world, bool mapShown) {
  QuestManager* quest = QuestManager::ins(world);
  if (quest->CutScenePlaying()) quest->SkipCutScene();  // the city's quests open with a flyover
  for (int i = 0; i < 300; ++i) world.Step(kFrame);  // the briefing types out
  quest->StartGame();
  if (StatusC* player = quest->status.Get()) player->immortal = true;
  world.Step(kFrame);
  SetShown(quest->mapPnl, mapShown);
}
void StartQuestMapShown(World& world) { StartQuestWithMap(world, true); }
void StartQuestMapHidden(World& world) { StartQuestWithMap(world, false); }

void BM_WindowedFrame(benchmark::State& state, const char* scene, int level, void (*prepare)(World&)) {
  log::SetMinimumLevel(LogLevel::Warning);
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tidefang-shop-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  bench::BenchWindow opened;
  if (!bench::OpenBenchWindow(state, opened)) return;
  auto& window = opened.window;
  auto& renderer = opened.renderer;
  {
    SettingsStore settings;
    settings.Open(dir / "settings.db");
    CoinStore coins;
    coins.Open(dir / "coins.db");
    World world(3);
    world.time().SetFixedDeltaTime(kFrame);
    world.SetService(&settings);
    world.SetService(&coins);
    auto& system = world.AddSystem<RenderSystem>(std::move(renderer));
    world.AddSystem<UiDrawSystem>();
    SceneLoader loader(world, DefaultContentRoot());
    world.SetSceneSource(&loader);
    world.State<TextureLibrary>().SetContentRoot(DefaultContentRoot());
    loader.LoadSceneList();
    Settings keys = Settings::Of(world);
    keys.Set(keys::Policy, 2);
    keys.Set(keys::Lang, 1);
    keys.Set(keys::Tutorial, 1);
    keys.Set(keys::CurrentLevel, level);
    if (!world.LoadSceneNow(scene)) {
      state.SkipWithError("the scene did not load");
      return;
    }
    world.Step(kFrame);
    prepare(world);
    for (int i = 0; i < 30; ++i) {  // uploads and shader warm-up
      world.Step(kFrame);
      window->Present();
    }
    const long long before = bench::AllocationCount();
    for (auto _ : state) {
      world.Step(kFrame);
      window->Present();
      glFinish();  // count the rasterisation, not just the submission
    }
    state.counters["allocsPerFrame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = system.stats().drawCalls;
    state.counters["instances"] = system.stats().meshInstances;
    state.counters["triangles"] = system.stats().triangles;
  }
  std::filesystem::remove_all(dir);
}

// The shop panel's own per-frame work without drawing: the balance, the turning stage and the
// creatures' animation, the UI's layout.
void BM_HeadlessShopFrame(benchmark::State& state) {
  {
    GameBenchWorld scene("shop-headless", kFrame);
    World& world = scene.world();
    Settings::Of(world).Set(keys::Policy, 2);
    Settings::Of(world).Set(keys::Lang, 1);
    if (!world.LoadSceneNow("MainMenu")) {
      state.SkipWithError("the scene did not load");
      return;
    }
    world.Step(kFrame);
    ShowShop(world);
    for (int i = 0; i < 120; ++i) world.Step(kFrame);
    const long long before = bench::AllocationCount();
    for (auto _ : state) world.Step(kFrame);
    state.counters["allocsPerFrame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations());
  }
}
BENCHMARK(BM_HeadlessShopFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(BM_WindowedFrame, shop_panel, "MainMenu", 1, ShowShop)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK_CAPTURE(BM_WindowedFrame, hud_and_player, "GamePlay", 1, ShowHudAndPlayer)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK_CAPTURE(BM_WindowedFrame, gameplay_map_hidden, "GamePlay", 1, StartQuestMapHidden)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK_CAPTURE(BM_WindowedFrame, gameplay_map_shown, "GamePlay", 1, StartQuestMapShown)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
// The harbour city at its raid (level 20: boats, jet skis and the ally dolphin), with the street
// traffic and the harbour's creatures, to set against the jungle sea's frame above.
BENCHMARK_CAPTURE(BM_WindowedFrame, city_map_shown, "CityGamePlay", 20, StartQuestMapShown)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
}  // namespace tf::game
