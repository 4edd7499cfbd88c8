// One windowed frame of the gameplay scene (the first quest started, the player immortal) with a
// parade of swimming creatures in front of the camera: every swimmer kind twice, either with the
// lofted meshes of content/ or with the primitive models they wore before
// (bench/game/data/primitive_creature_models.json, their "Model" trees as they were). Both sets run
// in the same process one after the other, so the ratio of their frame times is what the lofted
// meshes cost. Run under xvfb-run:
//   LP_NUM_THREADS=2 taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" ./tf_creature_meshes_frame_bench

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/support/allocation_counter.h"
#include "bench/game/game_bench_world.h"
#include "bench/support/bench_window.h"
#include "engine/anim/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/render/texture_library.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/ui_draw_system.h"
#include "game/combat/status.h"
#include "game/quest/quest_manager.h"
#include "game/shell/settings_keys.h"

namespace tf::game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCopies = 2;

// Registers one model template per swimmer kind, "parade_<kind>", from the content templates'
// "Model" trees (lofted) or from the frozen primitive models; returns their names.
std::vector<std::string> AddParadeTemplates(SceneLoader& loader, bool lofted) {
  std::ifstream in(std::filesystem::path(TIDEFANG_BENCH_DATA) / "primitive_creature_models.json");
  const nlohmann::json old = nlohmann::json::parse(in, nullptr, false);
  std::vector<std::string> names;
  if (old.is_discarded()) return names;
  for (const auto& [kind, frozen] : old["models"].items()) {
    nlohmann::json model = frozen;
    if (lofted) {
      std::ifstream t(DefaultContentRoot() / "templates" / (kind + ".json"));
      const nlohmann::json current = nlohmann::json::parse(t, nullptr, false);
      if (current.is_discarded()) continue;
      for (const auto& child : current["object"]["children"])
        if (child.value("name", "") == "Model") model = {{"object", child}};
    }
    const std::string name = "parade_" + kind;
    if (loader.AddTemplateFromString(name, model.dump())) names.push_back(name);
  }
  return names;
}

void BM_CreatureSetFrame(benchmark::State& state) {
  const bool lofted = state.range(0) == 1;
  log::SetMinimumLevel(LogLevel::Warning);
  bench::BenchWindow opened;
  if (!bench::OpenBenchWindow(state, opened)) return;
  {
    GameBenchWorld game("creature-bench", kFrame);
    World& world = game.world();
    auto& system = world.AddSystem<RenderSystem>(std::move(opened.renderer));
    world.AddSystem<UiDrawSystem>();
    world.State<TextureLibrary>().SetContentRoot(DefaultContentRoot());
    Settings keys = Settings::Of(world);
    keys.Set(keys::Policy, 2);
    keys.Set(keys::Lang, 1);
    keys.Set(keys::Tutorial, 1);
    keys.Set(keys::CurrentLevel, 1);
    if (!world.LoadSceneNow("GamePlay")) {
      state.SkipWithError("the gameplay scene did not load");
      return;
    }
    QuestManager* quest = QuestManager::ins(world);
    for (int i = 0; i < 300; ++i) world.Step(kFrame);  // the briefing types out
    quest->StartGame();
    if (StatusC* player = quest->status.Get()) player->immortal = true;
    for (int i = 0; i < 60; ++i) world.Step(kFrame);

    const std::vector<std::string> kinds = AddParadeTemplates(game.loader(), lofted);
    if (kinds.empty()) {
      state.SkipWithError("no parade models");
      return;
    }
    GameObject* camera = world.FindWithTag("MainCamera");
    if (!camera) {
      state.SkipWithError("no main camera");
      return;
    }
    // Rows across the view, 7 to 13 units ahead, each creature side-on and swimming.
    const Transform& view = camera->transform();
    int slot = 0;
    for (int copy = 0; copy < kCopies; ++copy)
      for (const std::string& kind : kinds) {
        const int row = slot / 7, column = slot % 7;
        const Vec3 at = view.position() + view.forward() * (7.0f + 3.0f * static_cast<float>(row)) +
                        view.right() * (-4.5f + 1.5f * static_cast<float>(column)) + view.up() * (-0.5f + 0.6f * static_cast<float>(row % 2));
        GameObject* o = world.Instantiate(kind, at, view.rotation() * math::Euler({0, 90, 0}));
        if (o)
          if (auto* clips = o->GetComponent<Animation>()) clips->Play("swim");
        ++slot;
      }
    for (int i = 0; i < 30; ++i) {  // uploads and shader warm-up
      world.Step(kFrame);
      opened.window->Present();
    }
    const long long before = bench::AllocationCount();
    for (auto _ : state) {
      world.Step(kFrame);
      opened.window->Present();
      glFinish();  // count the rasterisation, not just the submission
    }
    state.counters["allocsPerFrame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations());
    state.counters["draw_calls"] = system.stats().drawCalls;
    state.counters["instances"] = system.stats().meshInstances;
    state.counters["triangles"] = system.stats().triangles;
    state.counters["parade"] = slot;
  }
}
// 0: the primitive models they had before, 1: the lofted meshes.
BENCHMARK(BM_CreatureSetFrame)->Arg(0)->Arg(1)->ArgName("lofted")->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
}  // namespace tf::game
