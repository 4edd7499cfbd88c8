// The analytics upload's share of a frame, and the cost of queueing one event. A frame's part is
// the upload system's check at the end of the frame: the consent read from the settings' memory
// copy, and nothing more while no batch is due. Cases: (0) not agreed, 500 events waiting; (1)
// agreed, nothing queued; (2) agreed, no endpoint set, 500 events waiting (one look every 30 s).
// Reports the time and the heap allocations per frame in steady state. Queueing an event is one
// SQLite insert in the data folder (WAL, synchronous=NORMAL), made when an event is logged.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "bench/support/allocation_counter.h"
#include "engine/core/world.h"
#include "engine/platform/settings_store.h"
#include "game/analytics/analytics_upload.h"
#include "game/shell/settings_keys.h"
#include "packages/analytics/analytics_client.h"

namespace tf::game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::filesystem::path BenchFolder(const std::string& name) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tidefang-" + name + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

void BM_AnalyticsUploadFrame(benchmark::State& state) {
  const int situation = static_cast<int>(state.range(0));
  const std::filesystem::path dir = BenchFolder("upload-bench");
  {
    SettingsStore settings;
    settings.Open(dir / "settings.db");
    analytics::EventQueue queue;
    queue.Open(dir / std::string(analytics::EventQueue::kFileName));
    analytics::EventUploader uploader(queue, {}, 1);
    World world(1);
    world.SetService(&settings);
    world.AddSystem<AnalyticsUploadSystem>(uploader);
    if (situation != 1)
      for (int i = 0; i < 500; ++i) queue.Push({"level_success", {{"level_name", "Level0"}, {"Score", i}}, "GamePlay"}, i);
    if (situation != 0) Settings(&settings).Set(keys::Policy, keys::PolicyAgreed);
    for (int i = 0; i < 120; ++i) world.Step(kFrame);

    const long long before = bench::AllocationCount();
    for (auto _ : state) world.Step(kFrame);
    state.counters["allocsPerFrame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations());
    state.counters["queued"] = static_cast<double>(queue.size());
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AnalyticsUploadFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_QueueOneEvent(benchmark::State& state) {
  const std::filesystem::path dir = BenchFolder("queue-bench");
  {
    analytics::EventQueue queue;
    queue.Open(dir / std::string(analytics::EventQueue::kFileName));
    analytics::AnalyticsClient client;
    client.SetUploadQueue(&queue);
    for (auto _ : state) client.LogEvent("level_success", {{"level_name", "Level0"}, {"Score", 120}});
    state.counters["queued"] = static_cast<double>(queue.size());
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_QueueOneEvent)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tf::game
