// Frame cost of a field of 2,000 lit meshes (five primitives, four textures, fog and a gradient
// sky) with a HUD of 120 quads at 1280x720: with the OpenGL renderer (run under xvfb-run; Mesa's
// llvmpipe takes LP_NUM_THREADS) and headless with the null renderer; and the engine's frame beside
// its floor, the same frame's triangles drawn by the simplest GL path (bench/support/render_floor.h),
// alternating frame by frame in one run, with their ratio.

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <chrono>
#include <cmath>

#include "bench/support/bench_window.h"
#include "bench/support/render_floor.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/gl/gl_renderer.h"
#include "engine/gl/window.h"
#include "engine/render/camera.h"
#include "engine/render/canvas2d.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/null_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/texture_library.h"

namespace tf {
namespace {

// A HUD of the usual shape: panels, bars, icons and about a hundred glyph quads from one atlas.
class HudSystem final : public EngineSystem {
 public:
  explicit HudSystem(TextureLibrary& lib)
      : panel_(lib.Get("panel(#203040c0,#ffffff,12,2)")), atlas_(lib.Get("checker(#ffffff,#00000000,16)")) {
    for (const char* icon : {"solid(#ff4040)", "solid(#40ff40)", "spots(#ffcc00,#aa6600,5,6)", "stripes(#4080ff,#ffffff,4)"})
      icons_.push_back(lib.Get(icon));
  }
  int Order() const override { return RenderSystem::kOrder + 100; }
  void Render(World& world) override {
    Renderer& r = world.GetSystem<RenderSystem>()->renderer();
    canvas_.Begin(r.drawableSize());
    canvas_.DrawQuad({20, 620, 400, 80}, Canvas2D::kFullUv, panel_.get(), {1, 1, 1, 1});
    canvas_.DrawRect({40, 640, 300, 16}, {0.2f, 0.9f, 0.3f, 1});
    for (int i = 0; i < 4; ++i)
      canvas_.DrawQuad({1000.0f + i * 64, 640, 48, 48}, Canvas2D::kFullUv, icons_[i].get(), {1, 1, 1, 1});
    for (int i = 0; i < 110; ++i)
      canvas_.DrawQuad({40.0f + (i % 55) * 12, 600.0f - (i / 55) * 18, 10, 16}, {0, 0, 0.0625f, 0.0625f}, atlas_.get(),
                       {1, 1, 1, 1});
    for (int i = 0; i < 4; ++i) canvas_.DrawRect({20.0f + i * 70, 20, 60, 60}, {0, 0, 0, 0.4f});
    canvas_.Flush(r);
  }

 private:
  Canvas2D canvas_;
  std::shared_ptr<Texture> panel_, atlas_;
  std::vector<std::shared_ptr<Texture>> icons_;
};

void BuildScene(World& world) {
  RenderSettings& rs = world.State<RenderSettings>();
  rs.fog = true;
  rs.fogColor = {0.62f, 0.72f, 0.80f, 1};
  rs.fogDensity = 0.012f;
  GameObject* cam = world.CreateObject("Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 18, -40});
  cam->transform().SetEulerAngles({22, 0, 0});
  Camera* c = cam->AddComponent<Camera>();
  c->farClipPlane = 400;
  GameObject* sun = world.CreateObject("Sun");
  sun->transform().SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>();

  const PrimitiveType kinds[] = {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Cylinder,
                                 PrimitiveType::Capsule, PrimitiveType::Cone};
  const char* textures[] = {"", "checker(#ffffff,#c0c0c0,4)", "stripes(#ffffff,#a0a0a0,6)", "spots(#ffffff,#808080,8,5)"};
  for (int i = 0; i < 2000; ++i) {
    const int x = i % 50, z = i / 50;
    GameObject* o = world.CreateObject("prop");
    o->transform().SetPosition({(x - 24.5f) * 2.2f, 0.6f, z * 2.2f - 20});
    o->transform().SetEulerAngles({0, float(i * 37 % 360), 0});
    auto* r = o->AddComponent<MeshRenderer>();
    r->primitive = kinds[i % 5];
    r->materials.resize(1);
    r->materials[0].texture = textures[(i / 5) % 4];
    r->materials[0].color = {0.4f + 0.6f * float(i % 7) / 6, 0.5f + 0.5f * float(i % 3) / 2, 0.4f + 0.6f * float(i % 5) / 4, 1};
  }
  GameObject* ground = world.CreateObject("Ground");
  ground->transform().SetLocalScale({20, 1, 20});
  auto* g = ground->AddComponent<MeshRenderer>();
  g->primitive = PrimitiveType::Plane;
  g->materials.resize(1);
  g->materials[0].color = {0.35f, 0.55f, 0.30f, 1};
}

void BM_GlFrame2000Meshes(benchmark::State& state) {
  log::SetMinimumLevel(LogLevel::Warning);
  bench::BenchWindow opened;
  if (!bench::OpenBenchWindow(state, opened)) return;
  auto& window = opened.window;
  auto& renderer = opened.renderer;
  {
    World world;
    auto& system = world.AddSystem<RenderSystem>(std::move(renderer));
    world.AddSystem<HudSystem>(world.State<TextureLibrary>());
    BuildScene(world);
    for (int i = 0; i < 5; ++i) {  // uploads and shader warm-up
      world.Step(1 / 60.0f);
      window->Present();
    }
    for (auto _ : state) {
      world.Step(1 / 60.0f);
      window->Present();
      glFinish();  // count the rasterisation, not just the submission
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = system.stats().drawCalls;
    state.counters["instances"] = system.stats().meshInstances;
    state.counters["triangles"] = system.stats().triangles;
    state.counters["hud_quads"] = system.stats().quads;
  }
}
BENCHMARK(BM_GlFrame2000Meshes)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// One frame through the window, to the end of rasterisation; its wall time in milliseconds.
double TimedFrame(World& world, Window& window) {
  const auto start = std::chrono::steady_clock::now();
  world.Step(1 / 60.0f);
  window.Present();
  glFinish();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The engine's frame and its floor alternate, so both see the same machine load; the counters are
// each one's mean frame time and their ratio. The argument is the engine's render scale in percent.
void BM_GlFrameBesideFloor2000Meshes(benchmark::State& state) {
  log::SetMinimumLevel(LogLevel::Warning);
  bench::BenchWindow opened;
  if (!bench::OpenBenchWindow(state, opened)) return;
  auto& window = opened.window;
  auto floorSwitch = std::make_unique<bench::FloorSwitchRenderer>(std::move(opened.renderer));
  bench::FloorSwitchRenderer& renderer = *floorSwitch;
  renderer.engine().SetRenderScale(static_cast<float>(state.range(0)) / 100.0f);
  {
    World world;
    auto& system = world.AddSystem<RenderSystem>(std::move(floorSwitch));
    world.AddSystem<HudSystem>(world.State<TextureLibrary>());
    BuildScene(world);
    for (int i = 0; i < 6; ++i) {  // uploads and shader warm-up on both paths
      renderer.drawFloor = i % 2 == 1;
      TimedFrame(world, *window);
    }
    double engineMs = 0, floorMs = 0;
    RenderStats engineStats;
    for (auto _ : state) {
      renderer.drawFloor = false;
      engineMs += TimedFrame(world, *window);
      engineStats = system.stats();
      renderer.drawFloor = true;
      floorMs += TimedFrame(world, *window);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["engine_ms"] = engineMs / n;
    state.counters["floor_ms"] = floorMs / n;
    state.counters["ratio"] = engineMs / std::max(floorMs, 1e-9);
    state.counters["draw_calls"] = engineStats.drawCalls;
    state.counters["triangles"] = engineStats.triangles;
  }
}
BENCHMARK(BM_GlFrameBesideFloor2000Meshes)->Arg(100)->Arg(70)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_NullFrame2000Meshes(benchmark::State& state) {
  World world;
  auto& system = world.AddSystem<RenderSystem>(std::make_unique<NullRenderer>());
  world.AddSystem<HudSystem>(world.State<TextureLibrary>());
  BuildScene(world);
  world.Step(1 / 60.0f);
  for (auto _ : state) world.Step(1 / 60.0f);
  state.counters["draw_calls"] = system.stats().drawCalls;
  state.counters["instances"] = system.stats().meshInstances;
}
BENCHMARK(BM_NullFrame2000Meshes)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tf
