// The real "GamePlay" scene windowed at 1280x720 (the jungle sea after the first quest's start, the
// player immortal): its frame beside its floor (the same frame's triangles by the simplest GL path,
// bench/support/render_floor.h) at each render scale, alternating frame by frame in one run; and the
// scale the render scale chooser settles on, fed the frames' measured times as the game feeds it.
// Run under xvfb-run:
//   LP_NUM_THREADS=2 taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" ./tf_gameplay_render_bench

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/game/game_bench_world.h"
#include "bench/support/bench_window.h"
#include "bench/support/render_floor.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_scale.h"
#include "engine/render/render_system.h"
#include "engine/render/texture_library.h"
#include "engine/ui/ui_draw_system.h"
#include "game/combat/status.h"
#include "game/quest/quest_manager.h"
#include "game/shell/settings_keys.h"

namespace tf::game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The gameplay scene drawn through a floor switch, after the briefing and the quest's start.
class WindowedGamePlay {
 public:
  bool Open(benchmark::State& state) {
    log::SetMinimumLevel(LogLevel::Warning);
    bench::BenchWindow opened;
    if (!bench::OpenBenchWindow(state, opened)) return false;
    window_ = std::move(opened.window);
    auto floorSwitch = std::make_unique<bench::FloorSwitchRenderer>(std::move(opened.renderer));
    renderer_ = floorSwitch.get();
    scene_ = std::make_unique<GameBenchWorld>("gameplay-render", kFrame);
    World& world = scene_->world();
    system_ = &world.AddSystem<RenderSystem>(std::move(floorSwitch));
    world.AddSystem<UiDrawSystem>();
    world.State<TextureLibrary>().SetContentRoot(DefaultContentRoot());
    Settings keys = Settings::Of(world);
    keys.Set(keys::Policy, keys::PolicyAgreed);
    keys.Set(keys::Lang, 1);
    keys.Set(keys::Tutorial, 1);
    keys.Set(keys::CurrentLevel, 1);
    if (!world.LoadSceneNow("GamePlay")) {
      state.SkipWithError("the scene did not load");
      return false;
    }
    QuestManager* quest = QuestManager::ins(world);
    for (int i = 0; i < 300; ++i) world.Step(kFrame);  // the briefing types out
    quest->StartGame();
    if (StatusC* player = quest->status.Get()) player->immortal = true;
    for (int i = 0; i < 30; ++i) {  // uploads and shader warm-up on both paths
      renderer_->drawFloor = i % 2 == 1;
      Frame();
    }
    renderer_->drawFloor = false;
    return true;
  }
  ~WindowedGamePlay() {
    scene_.reset();  // the world and its renderer go before the window and its context
    window_.reset();
  }

  /// One frame through the window to the end of rasterisation: its wall time in milliseconds.
  double Frame() {
    const auto start = std::chrono::steady_clock::now();
    scene_->world().Step(kFrame);
    window_->Present();
    glFinish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  bench::FloorSwitchRenderer& renderer() { return *renderer_; }
  const RenderStats& stats() const { return system_->stats(); }

 private:
  std::unique_ptr<Window> window_;
  std::unique_ptr<GameBenchWorld> scene_;
  bench::FloorSwitchRenderer* renderer_ = nullptr;
  RenderSystem* system_ = nullptr;
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// The argument is the engine's render scale in percent; the floor always draws at full size.
void BM_GamePlayBesideFloor(benchmark::State& state) {
  WindowedGamePlay game;
  if (!game.Open(state)) return;
  game.renderer().engine().SetRenderScale(static_cast<float>(state.range(0)) / 100.0f);
  std::vector<double> engine, floor;
  RenderStats engineStats;
  for (auto _ : state) {
    game.renderer().drawFloor = false;
    engine.push_back(game.Frame());
    engineStats = game.stats();
    game.renderer().drawFloor = true;
    floor.push_back(game.Frame());
  }
  const double engineMs = Median(engine), floorMs = Median(floor);
  state.counters["engine_ms"] = engineMs;
  state.counters["floor_ms"] = floorMs;
  state.counters["ratio"] = engineMs / std::max(floorMs, 1e-9);
  state.counters["draw_calls"] = engineStats.drawCalls;
  state.counters["triangles"] = engineStats.triangles;
}
BENCHMARK(BM_GamePlayBesideFloor)
    ->DenseRange(50, 100, 10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

// The chooser as the game runs it: from full size, each frame's time fed in; the counters are the
// scale it holds at the end, the frame time there and how often it changed scale.
void BM_GamePlayChosenScale(benchmark::State& state) {
  WindowedGamePlay game;
  if (!game.Open(state)) return;
  GlRenderer& gl = game.renderer().engine();
  RenderScaleChooser chooser;
  gl.SetRenderScale(chooser.scale());
  int changes = 0;
  std::vector<double> last;
  for (auto _ : state) {
    last.clear();
    for (int frame = 0; frame < 900; ++frame) {
      const double ms = game.Frame();
      const float before = gl.renderScale();
      gl.SetRenderScale(chooser.AddFrame(static_cast<float>(ms / 1000.0)));
      if (gl.renderScale() != before) ++changes;
      if (frame >= 600) last.push_back(ms);
    }
  }
  state.counters["chosen_scale"] = gl.renderScale();
  state.counters["frame_ms_there"] = Median(last);
  state.counters["changes"] = changes;
}
BENCHMARK(BM_GamePlayChosenScale)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace tf::game
