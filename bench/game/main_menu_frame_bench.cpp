// One frame of the real main menu, headless: the menu's canvas laid out, hit-tested and turned into
// its draw list. Either a returning player's menu (the main panel, the coin badge, the name button)
// or a first run's screens (the consent over the language panel over the name panel, whose caret
// blinks while the field waits for typing), or the menu under a moving mouse (buttons lit and
// unlit as it passes). Reports the time and the heap allocations per frame in
// steady state, and the draw list's size.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "bench/game/game_bench_world.h"
#include "bench/support/allocation_counter.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/settings_store.h"
#include "engine/pointer_routing/pointer_routing.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/ui_system.h"
#include "game/shell/settings_keys.h"
#include "packages/coinstore/coin_store.h"

namespace tf::game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

void BM_MainMenuFrame(benchmark::State& state) {
  const bool firstRun = state.range(0) == 1;
  const bool sweeping = state.range(0) == 2;
  {
    GameBenchWorld scene("menu-bench", kFrame);
    World& world = scene.world();
    InstallPointerRouting(world);
    InputSystem::Of(world).SetWindowSize(1280, 720);
    InputSystem::Of(world).SetPointer({640, 360});  // resting over the menu, as a mouse does
    if (!firstRun) {
      Settings::Of(world).Set(keys::Policy, 2);
      Settings::Of(world).Set(keys::Lang, 1);
      Settings::Of(world).Set(keys::Started, 1);
      Settings::Of(world).Set(keys::PlayerName, "Finn");
    }
    if (!world.LoadSceneNow("MainMenu")) {
      state.SkipWithError("the main menu did not load");
      return;
    }
    for (int i = 0; i < 120; ++i) world.Step(kFrame);  // glyphs baked, the caret has blinked

    const UiSystem& ui = UiSystem::Of(world);
    InputSystem& input = InputSystem::Of(world);
    int frame = 0;
    const long long before = bench::AllocationCount();
    for (auto _ : state) {
      // Up and down the main panel's column of buttons, entering and leaving each one.
      if (sweeping) input.SetPointer({640, 120 + static_cast<float>((frame++ * 7) % 480)});
      world.Step(kFrame);
      benchmark::DoNotOptimize(ui.drawList().vertices().data());
    }
    state.counters["allocsPerFrame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations());
    state.counters["vertices"] = static_cast<double>(ui.drawList().vertices().size());
    state.counters["batches"] = static_cast<double>(ui.drawList().batches().size());
  }
}
// 0: a returning player's menu; 1: a first run's consent, language and name panels; 2: the
// returning player's menu under a mouse sweeping over its buttons.
BENCHMARK(BM_MainMenuFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tf::game
