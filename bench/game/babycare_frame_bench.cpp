// One frame of a baby-care level of the real "GamePlay" scene: the nursery stage with its 2D
// physics, sprites and a tool held and dragged in circles by the pointer (clear of the baby, so
// nothing the drag starts changes the scene), with the heap allocations per frame.
//   headless (NullRenderer: sprites sorted and batched, nothing drawn):  ./tf_babycare_frame_bench
//   windowed, beside the gameplay scene's frame (level 1's sharks, the whole sea), under xvfb-run;
//   a second window in one process finds no display, so each case runs in a process of its own:
//     LP_NUM_THREADS=2 taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" sh -c
//       './tf_babycare_frame_bench --benchmark_filter=babyCare:0; ./tf_babycare_frame_bench --benchmark_filter=babyCare:1'

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cmath>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "bench/game/game_bench_world.h"
#include "bench/support/allocation_counter.h"
#include "bench/support/bench_window.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/gl/gl_renderer.h"
#include "engine/gl/window.h"
#include "engine/input/input_system.h"
#include "engine/pointer_routing/pointer_routing.h"
#include "engine/render/camera.h"
#include "engine/render/null_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/texture_library.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/ui_draw_system.h"
#include "game/babycare/baby_manager.h"
#include "game/babycare/tool_button.h"
#include "game/combat/status.h"
#include "game/quest/quest_manager.h"
#include "game/shell/settings_keys.h"
#include "packages/coinstore/coin_store.h"

namespace tf::game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kBabyCareLevel = 24;  // the first baby-care level (quest index 23)

// Starts the chosen level's quest once its briefing has typed out.
void StartQuest(World& world) {
  QuestManager* quest = QuestManager::ins(world);
  for (int i = 0; i < 400; ++i) world.Step(kFrame);
  quest->StartGame();
  if (StatusC* player = quest->status.Get()) player->immortal = true;
}

// Holds the bottle and circles it over the empty floor left of the baby, one step a frame.
class BottleDrag {
 public:
  explicit BottleDrag(World& world) : world_(world) {
    const Camera* camera = Camera::Main(world);
    for (ToolButton* tool : world.FindObjectsOfType<ToolButton>())
      if (tool->buttonType == ButtonType::Milk) bottle_ = tool;
    if (!camera || !bottle_) return;
    centre_ = Vec2(camera->WorldToScreenPoint(bottle_->transform().position() + Vec3(2.8f, 1.2f, 0)));
    InputSystem& input = InputSystem::Of(world);
    input.SetPointer(Vec2(camera->WorldToScreenPoint(bottle_->transform().position())));
    input.PressPointer();
    ok_ = true;
  }
  bool ok() const { return ok_; }
  void Next() {
    angle_ += 0.05f;
    InputSystem::Of(world_).SetPointer(centre_ + Vec2(std::cos(angle_), std::sin(angle_)) * 60.0f);
  }

 private:
  World& world_;
  ToolButton* bottle_ = nullptr;
  Vec2 centre_{0};
  float angle_ = 0;
  bool ok_ = false;
};

void BM_HeadlessBabyCareFrame(benchmark::State& state) {
  log::SetMinimumLevel(LogLevel::Warning);
  {
    GameBenchWorld scene("babycare-bench", kFrame);
    World& world = scene.world();
    world.AddSystem<RenderSystem>(std::make_unique<NullRenderer>());
    InstallPointerRouting(world);
    Settings::Of(world).Set(keys::Tutorial, 1);
    Settings::Of(world).Set(keys::CurrentLevel, kBabyCareLevel);
    if (!world.LoadSceneNow("GamePlay")) {
      state.SkipWithError("the gameplay scene did not load");
      return;
    }
    StartQuest(world);
    for (int i = 0; i < 10; ++i) world.Step(kFrame);
    BottleDrag drag(world);
    if (!drag.ok()) {
      state.SkipWithError("no bottle on the stage");
      return;
    }
    for (int i = 0; i < 300; ++i) {  // caches, pairs and the texture library settle
      drag.Next();
      world.Step(kFrame);
    }
    const long long before = bench::AllocationCount();
    for (auto _ : state) {
      drag.Next();
      world.Step(kFrame);
    }
    state.counters["allocsPerFrame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations());
    state.counters["sprites"] = RenderSystem::Of(world)->stats().quads;
  }
}
BENCHMARK(BM_HeadlessBabyCareFrame)->Unit(benchmark::kMicrosecond);

// 0: the gameplay scene's frame (level 1: the sea, its sharks hunting the player, the HUD);
// 1: the baby-care level's frame with the bottle dragged.
void BM_WindowedFrame(benchmark::State& state) {
  log::SetMinimumLevel(LogLevel::Warning);
  const bool babyCare = state.range(0) == 1;
  bench::BenchWindow opened;
  if (!bench::OpenBenchWindow(state, opened)) return;
  auto& window = opened.window;
  auto& renderer = opened.renderer;
  {
    GameBenchWorld scene(babyCare ? "babycare-window" : "gameplay-window", kFrame);
    World& world = scene.world();
    auto& system = world.AddSystem<RenderSystem>(std::move(renderer));
    world.AddSystem<UiDrawSystem>();
    InstallPointerRouting(world);
    world.State<TextureLibrary>().SetContentRoot(DefaultContentRoot());
    Settings::Of(world).Set(keys::Tutorial, 1);
    Settings::Of(world).Set(keys::CurrentLevel, babyCare ? kBabyCareLevel : 1);
    if (!world.LoadSceneNow("GamePlay")) {
      state.SkipWithError("the gameplay scene did not load");
      return;
    }
    StartQuest(world);
    BottleDrag drag(world);
    if (babyCare && !drag.ok()) {
      state.SkipWithError("no bottle on the stage");
      return;
    }
    for (int i = 0; i < 60; ++i) {  // uploads and shader warm-up
      if (babyCare) drag.Next();
      world.Step(kFrame);
      window->Present();
    }
    const long long before = bench::AllocationCount();
    for (auto _ : state) {
      if (babyCare) drag.Next();
      world.Step(kFrame);
      window->Present();
      glFinish();  // count the rasterisation, not just the submission
    }
    state.counters["allocsPerFrame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations());
    state.counters["draw_calls"] = system.stats().drawCalls;
    state.counters["triangles"] = system.stats().triangles;
  }
}
BENCHMARK(BM_WindowedFrame)->ArgName("babyCare")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
}  // namespace tf::game
