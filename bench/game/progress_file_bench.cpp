// The progress file of a 23-level game: one save (backup kept, synced writes) and one load.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "game/shell/progress_file.h"

namespace {

constexpr int kLevels = 23;

// An unset or empty variable falls back to the system's temporary folder. The per-process
// subfolder is what the benchmarks delete at their end, so a directory named by the variable
// survives.
std::filesystem::path BenchFolder() {
  const char* env = std::getenv("TIDEFANG_BENCH_DIR");
  std::filesystem::path dir = env && *env ? std::filesystem::path(env) : std::filesystem::temp_directory_path();
  dir /= "tf-progress-bench-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  return dir;
}

tf::game::LevelData Record(int32_t stars) {
  std::vector<bool> levels(kLevels, true);
  std::vector<int32_t> s(kLevels, 0);
  // Even indices get the stars and odd ones stay 0: with 23 levels, 12 entries from 0 to 22 are
  // set.
  for (int i = 0; i < kLevels; i += 2) s[static_cast<size_t>(i)] = stars;
  return tf::game::LevelData(s, 0, levels, false);
}

void BM_SaveProgress23(benchmark::State& state) {
  const std::filesystem::path dir = BenchFolder();
  const auto file = tf::game::ProgressFilePath(dir, "LevelData");
  const tf::game::LevelData records[] = {Record(2), Record(3)};
  // Saved once untimed, so that even the first timed save replaces an existing file.
  tf::game::SaveProgressFile(file, records[0]);
  int i = 0;
  for (auto _ : state) {
    // The index alternates 1, 0, 1, so each save writes a record different from the one on disk,
    // starting with the 3-star one over the 2-star one.
    if (!tf::game::SaveProgressFile(file, records[++i & 1])) state.SkipWithError("save failed");
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveProgress23)->Unit(benchmark::kMicrosecond);

void BM_LoadProgress23(benchmark::State& state) {
  const std::filesystem::path dir = BenchFolder();
  const auto file = tf::game::ProgressFilePath(dir, "LevelData");
  // The loads need a file to read; it is written once, outside the timed loop.
  tf::game::SaveProgressFile(file, Record(2));
  for (auto _ : state) {
    tf::game::ProgressLoad load = tf::game::LoadProgressFile(file);
    if (!load.record) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(load);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadProgress23)->Unit(benchmark::kMicrosecond);

// What the manager's Load adds: clearing leftovers of a killed save from the folder.
void BM_LoadProgress23WithCleanup(benchmark::State& state) {
  const std::filesystem::path dir = BenchFolder();
  const auto file = tf::game::ProgressFilePath(dir, "LevelData");
  tf::game::SaveProgressFile(file, Record(2));
  // The second save replaces the first, so the folder is in the state left by repeated saves. No
  // leftovers are planted, so the timed cleanup is the ordinary case of a load after completed
  // saves.
  tf::game::SaveProgressFile(file, Record(3));
  for (auto _ : state) {
    tf::game::RemoveStaleProgressTemporaries(file);
    tf::game::ProgressLoad load = tf::game::LoadProgressFile(file);
    benchmark::DoNotOptimize(load);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadProgress23WithCleanup)->Unit(benchmark::kMicrosecond);

}  // namespace
