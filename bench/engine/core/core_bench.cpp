// Costs of the engine core's hot paths: per-frame dispatch, messages, lookups, routines,
// instantiation and scene loading. Targets are in docs/performance.md.

#include <benchmark/benchmark.h>

#include <atomic>
#include <coroutine>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"


namespace tf::bench {

// Its Update does nothing, so the time BM_PerFrameDispatch measures is the engine's cost of
// reaching it.
class Empty : public Component {
  TF_COMPONENT(Empty, Component)
 public:
  void Update() override {}
};
TF_REGISTER_COMPONENT(Empty);

// The component that the message, lookup and loading benchmarks look for or fill in.
class Target : public Component {
  TF_COMPONENT(Target, Component)
 public:
  int hits = 0;
  float speed = 1;
  ObjectRef other;
  // The strings are what the rest of the file uses: "speed" and "other" appear in the scene JSON
  // below and "Hit" in BM_SendMessage, so a rename here must be made there too.
  static void Describe(ClassBuilder<Target>& b) {
    b.Field("hits", &Target::hits).Field("speed", &Target::speed).Field("other", &Target::other).Message("Hit", &Target::Hit);
  }
  void Hit(int32_t n) { hits += n; }
};
TF_REGISTER_COMPONENT(Target);

// Takes up places ahead of Target in the lookup benchmarks and serves as a plain owner for
// routines.
class Filler : public Component {
  TF_COMPONENT(Filler, Component)
 public:
  float a = 0, b = 0;
  static void Describe(ClassBuilder<Filler>& c) { c.Field("a", &Filler::a).Field("b", &Filler::b); }
};
TF_REGISTER_COMPONENT(Filler);

static void BM_PerFrameDispatch(benchmark::State& state) {
  World world;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) world.CreateObject("o")->AddComponent<Empty>();
  for (int i = 0; i < 3; ++i) world.Step(1.0f / 60);  // starts done, lists warm
  // Read after the warm-up, so allocations made by creating objects and by the first steps are
  // left out of the figure.
  const long before = tf::bench::AllocationCount();
  for (auto _ : state) world.Step(1.0f / 60);
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(tf::bench::AllocationCount() - before) /
                                                      static_cast<double>(state.iterations()));
  // A rate is count per second; inverted it is seconds per count. With 100 iterations of 10,000
  // behaviours taking 5 ms, 1,000,000 updates give 5 ns each.
  state.counters["ns/behaviour"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PerFrameDispatch)->Arg(10000);

class FixedTicker : public Component {
  TF_COMPONENT(FixedTicker, Component)
 public:
  int ticks = 0;
  void FixedUpdate() override { ++ticks; }
};
TF_REGISTER_COMPONENT(FixedTicker);

// A 1/64 s frame owing `range(0)` fixed steps to 10 behaviours with a FixedUpdate (binary
// fractions, so every frame owes the same count): 16 stay under the per-frame cap, 64 reach it.
static void BM_FrameWithFixedSteps(benchmark::State& state) {
  World world;
  const float frame = 1.0f / 64;
  // 16 steps make a fixed step of 1/1024 s and 64 make one of 1/4096 s, both exact in a float.
  world.time().SetFixedDeltaTime(frame / static_cast<float>(state.range(0)));
  std::vector<FixedTicker*> tickers;
  for (int i = 0; i < 10; ++i) tickers.push_back(world.CreateObject("o")->AddComponent<FixedTicker>());
  for (int i = 0; i < 3; ++i) world.Step(frame);  // starts done, lists warm, a capped run's warning given
  const int ticksBefore = tickers[0]->ticks;
  const long before = tf::bench::AllocationCount();
  for (auto _ : state) world.Step(frame);
  const double iterations = static_cast<double>(state.iterations());
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(tf::bench::AllocationCount() - before) / iterations);
  // Counted from the ticks that really ran, not from range(0), so the effect of the cap shows in
  // the result. One behaviour is enough to count with.
  state.counters["steps/frame"] = benchmark::Counter(static_cast<double>(tickers[0]->ticks - ticksBefore) / iterations);
}
BENCHMARK(BM_FrameWithFixedSteps)->Arg(16)->Arg(64);

static void BM_SendMessage(benchmark::State& state) {
  World world;
  GameObject* o = world.CreateObject("o");
  o->AddComponent<Filler>();
  o->AddComponent<Empty>();
  o->AddComponent<Filler>();
  // Added last, behind three components that have no "Hit" handler.
  Target* t = o->AddComponent<Target>();
  // Made once outside the loop, so building the argument is not timed.
  const MessageArg arg = 1;
  for (auto _ : state) o->SendMessage("Hit", arg);
  benchmark::DoNotOptimize(t->hits);
}
BENCHMARK(BM_SendMessage);

static void BM_GetComponent(benchmark::State& state) {
  World world;
  GameObject* o = world.CreateObject("o");
  o->AddComponent<Filler>();
  o->AddComponent<Empty>();
  o->AddComponent<Filler>();
  o->AddComponent<Target>();
  for (auto _ : state) benchmark::DoNotOptimize(o->GetComponent<Target>());
}
BENCHMARK(BM_GetComponent);

static void BM_FindObjectOfType(benchmark::State& state) {
  World world;
  for (int i = 0; i < 10000; ++i) world.CreateObject("o")->AddComponent<Filler>();
  // The single match is created after 10,000 objects that do not match, so a search in creation
  // order would have to pass them all.
  world.CreateObject("t")->AddComponent<Target>();
  for (auto _ : state) benchmark::DoNotOptimize(world.FindObjectOfType<Target>());
}
BENCHMARK(BM_FindObjectOfType);

static void BM_FindWithTag(benchmark::State& state) {
  World world;
  for (int i = 0; i < 10000; ++i) world.CreateObject("o")->SetTag("Enemy");
  world.CreateObject("p")->SetTag("Player");
  for (auto _ : state) benchmark::DoNotOptimize(world.FindWithTag("Player"));
}
BENCHMARK(BM_FindWithTag);

// Suspends `n` times, once for each NextFrame, and then ends.
static Routine WaitFrames(int n) {
  for (int i = 0; i < n; ++i) co_await NextFrame{};
}

static void BM_StartRoutine(benchmark::State& state) {
  World world;
  Component* owner = world.CreateObject("o")->AddComponent<Filler>();
  int i = 0;
  for (auto _ : state) {
    owner->StartRoutine(WaitFrames(1));
    // Clearing up after every 1000 starts bounds the number of live routines however many
    // iterations are run. It is done in batches and with the clock stopped, because pausing the
    // timer has a cost of its own.
    if (++i == 1000) {
      state.PauseTiming();
      owner->StopAllRoutines();
      world.Step(1.0f / 60);
      i = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_StartRoutine);

static void BM_ResumeAfterFrameWait(benchmark::State& state) {
  World world;
  Component* owner = world.CreateObject("o")->AddComponent<Filler>();
  const int n = 10000;
  // 1 << 30 is over a billion waits, so no routine finishes while it is being measured.
  for (int i = 0; i < n; ++i) owner->StartRoutine(WaitFrames(1 << 30));
  world.Step(1.0f / 60);
  for (auto _ : state) world.Step(0);  // a zero frame still resumes every next-frame wait
  state.counters["ns/resume"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResumeAfterFrameWait);

// The peer for the two routine figures: a bare C++20 coroutine, made and resumed by hand, with the
// heap's own allocation for its frame. Same shape as WaitFrames: a loop over a suspend.
struct BareCoroutine {
  // With no initial suspend, the call itself runs the body to its first co_await. The final
  // suspend keeps the frame alive after the body ends, so it must be freed through the handle.
  struct promise_type {
    BareCoroutine get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {}
  };
  // The struct has no destructor: whoever takes the handle must call destroy() once, or the frame
  // leaks.
  std::coroutine_handle<promise_type> handle;
};

static BareCoroutine BareWaitFrames(int n) {
  for (int i = 0; i < n; ++i) co_await std::suspend_always{};
}

static void BM_BareCoroutineStart(benchmark::State& state) {
  std::vector<std::coroutine_handle<>> live;
  // Room for a full batch, so push_back never reallocates inside the timed part; clear() keeps
  // that room for the next batch.
  live.reserve(1000);
  for (auto _ : state) {
    live.push_back(BareWaitFrames(1).handle);  // made, run to its first suspend, kept
    if (live.size() == 1000) {
      state.PauseTiming();
      for (std::coroutine_handle<> h : live) h.destroy();
      live.clear();
      state.ResumeTiming();
    }
  }
  // Frees the last, incomplete batch: after 2500 iterations, two batches are gone and 500 frames
  // remain.
  for (std::coroutine_handle<> h : live) h.destroy();
}
BENCHMARK(BM_BareCoroutineStart);

static void BM_BareCoroutineResume(benchmark::State& state) {
  const int n = 10000;
  std::vector<std::coroutine_handle<>> live;
  // Each coroutine is already waiting at its first suspend. The huge count also keeps the loop
  // below from resuming one that has finished, which is undefined.
  for (int i = 0; i < n; ++i) live.push_back(BareWaitFrames(1 << 30).handle);
  for (auto _ : state)
    for (std::coroutine_handle<> h : live) h.resume();
  state.counters["ns/resume"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  for (std::coroutine_handle<> h : live) h.destroy();
}
BENCHMARK(BM_BareCoroutineResume);

static void BM_InstantiateTemplate(benchmark::State& state) {
  World world;
  SceneLoader loader(world, ".");
  world.SetSceneSource(&loader);
  // 10 objects, 20 components, with references inside the tree.
  std::string children;
  // Adds Part1 to Part9 under the root, with a comma before each but the first. With the root that
  // makes 10 objects of two components each.
  for (int i = 1; i < 10; ++i) {
    children += std::string(i > 1 ? "," : "") + R"({"name": "Part)" + std::to_string(i) +
                R"(", "components": [{"type": "Target", "other": "."}, {"type": "Filler", "a": 1}]})";
  }
  loader.AddTemplateFromString("creature", R"({"object": {"name": "Root", "components": [{"type": "Target", "other": "Part3"}, {"type": "Filler"}], "children": [)" +
                                               children + "]}}");
  GameObject* proto = world.sceneSource()->Template(world, "creature");
  int i = 0;
  for (auto _ : state) {
    world.Instantiate(*proto, Vec3(0), Quat(1, 0, 0, 0));
    if (++i == 200) {
      state.PauseTiming();
      // Walks a copy of the root list, since destroying objects may change the list itself. Doing
      // this every 200 copies keeps the world from growing with the iteration count.
      for (GameObject* r : std::vector<GameObject*>(world.Roots())) world.Destroy(r);
      world.Step(1.0f / 60);
      i = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_InstantiateTemplate);

// Builds, wires, activates and tears down `scene` in a fresh world per iteration.
static void LoadEachIteration(benchmark::State& state, const std::string& scene) {
  // Both objects are made and destroyed inside the timed loop, so teardown counts. The loader
  // refers to the world, so it is declared second and destroyed first.
  for (auto _ : state) {
    World world;
    SceneLoader loader(world, ".");
    loader.LoadFromString(scene, "bench");
    benchmark::DoNotOptimize(world.ObjectCount());
  }
}

static void BM_LoadScene1000(benchmark::State& state) {
  std::string objects;
  // Every object's reference names Obj0, including that of Obj0 itself, so loading has 1000
  // references to resolve.
  for (int i = 0; i < 1000; ++i) {
    objects += std::string(i ? "," : "") + R"({"name": "Obj)" + std::to_string(i) + R"(", "position": [1, 2, 3], "tag": "Props", "components": [{"type": "Target", "speed": 2.5, "other": "Obj0"}]})";
  }
  const std::string scene = R"({"objects": [)" + objects + "]}";
  LoadEachIteration(state, scene);
}
BENCHMARK(BM_LoadScene1000)->Unit(benchmark::kMillisecond);

// About 10,000 objects as chains of range(0) levels side by side (at most 4,096 roots): the cost
// per object must not grow with the depth. Built, wired, activated and torn down per iteration.
static void BM_LoadScene10000ByDepth(benchmark::State& state) {
  const int levels = static_cast<int>(state.range(0));
  // Whole division: 4 levels give 2500 chains and 16 give 625, both 10,000 objects, but 64 give
  // 156 chains and 9984 objects.
  const int chains = 10'000 / levels;
  std::string chain;
  for (int i = 0; i < levels; ++i) {
    chain += R"({"name": "L)" + std::to_string(i) + R"(", "position": [1, 0, 0], "components": [{"type": "Target", "speed": 2.5}])";
    if (i + 1 < levels) chain += R"(, "children": [)";
  }
  // Closes the deepest object, which has no children list; the loop then closes the list and
  // object of each of the other levels.
  chain += "}";
  for (int i = 1; i < levels; ++i) chain += "]}";
  std::string objects;
  for (int c = 0; c < chains; ++c) objects += (c ? "," : "") + chain;
  const std::string scene = R"({"objects": [)" + objects + "]}";
  LoadEachIteration(state, scene);
  // Reports the real number of objects, which is below 10,000 when the division leaves a
  // remainder.
  state.counters["objects"] = chains * levels;
}
BENCHMARK(BM_LoadScene10000ByDepth)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

// A file nested 20,000 levels deep is refused before it is parsed.
static void BM_RefuseFile20000Deep(benchmark::State& state) {
  std::string deep;
  for (int i = 0; i < 20'000; ++i) deep += R"({"name": "N", "children": [)";
  deep += "{}";
  for (int i = 0; i < 20'000; ++i) deep += "]}";
  const std::string scene = R"({"objects": [)" + deep + "]}";
  // Keeps the output of repeated refusals out of the timing. The switch outlives this function, so
  // it is turned back on after the loop for the benchmarks that follow.
  log::SetEcho(false);
  for (auto _ : state) {
    World world;
    SceneLoader loader(world, ".");
    loader.LoadFromString(scene, "bench");
    benchmark::DoNotOptimize(loader.errors().size());
  }
  log::SetEcho(true);
}
BENCHMARK(BM_RefuseFile20000Deep)->Unit(benchmark::kMillisecond);

}  // namespace tf::bench
