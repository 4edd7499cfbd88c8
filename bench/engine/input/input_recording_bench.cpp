// The cost of recording a busy frame of input (a bot's feeds, pointer and touch motion, keys and
// typed text) on top of the input roll itself, and the heap allocations each frame makes.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/support/allocation_counter.h"
#include "engine/core/world.h"
#include "engine/input/input_recording.h"
#include "engine/input/input_system.h"

namespace tf {
namespace {

// Feeds like the autoplay bot: both swim axes and a key every frame.
class SwimFeeder : public InputFeeder {
 public:
  void FeedInput(World& world, InputSystem& input) override {
    const float phase = static_cast<float>(world.time().frameCount() % 60) / 60.0f;
    input.FeedVirtualAxis("Vertical", phase);
    input.FeedVirtualAxis("Horizontal", -phase);
    input.FeedVirtualKey(Key::A, phase > 0.5f);
  }
};

// Twelve inputs a frame: about what a person swiping on a phone while typing produces.
void BusyFrame(World& world, InputSystem& input) {
  const float f = static_cast<float>(world.time().frameCount() % 100);
  input.SetPointer({100 + f, 200 + f});
  input.MoveMouse({1.5f, -0.5f});
  input.TouchMove(0, {300 + f, 400});
  input.TouchMove(1, {700, 100 + f});
  input.SetControllerAxis(0, f / 100.0f);
  input.PressKey(Key::W);
  input.ReleaseKey(Key::W);
  input.TypeText("Finn");
  input.Scroll(0.5f);
  world.Step(1.0f / 60);
}

void RunFrames(benchmark::State& state, bool recording) {
  World world;
  InputSystem& input = InputSystem::Of(world);
  SwimFeeder feeder;
  input.AddFeeder(&feeder);
  input.TouchDown(0, {300, 400});
  input.TouchDown(1, {700, 100});
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "tidefang_recording_bench.jsonl";
  InputRecorder recorder;
  if (recording) {
    recorder.Open(path, ReplayHeader{}, nullptr);
    input.SetRecorder(&recorder);
  }
  for (int i = 0; i < 120; ++i) BusyFrame(world, input);  // past every first-use allocation
  const long long before = bench::AllocationCount();
  for (auto _ : state) BusyFrame(world, input);
  state.counters["allocsPerFrame"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations());
  if (recording) {
    state.counters["linesPerFrame"] = static_cast<double>(recorder.linesWritten()) / static_cast<double>(state.iterations() + 120);
    input.SetRecorder(nullptr);
    recorder.Finish(world.time().frameCount());
    std::filesystem::remove(path);
  }
  input.RemoveFeeder(&feeder);
}

void BM_InputFrameWithoutRecording(benchmark::State& state) { RunFrames(state, false); }
void BM_InputFrameRecorded(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_InputFrameWithoutRecording);
BENCHMARK(BM_InputFrameRecorded);

}  // namespace
}  // namespace tf
