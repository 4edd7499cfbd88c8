// Settings writes are committed one by one, so each must stay cheap (goal: at most 50 µs).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/settings_store.h"

namespace {

// A settings file in a fresh temporary folder, removed afterwards.
class BenchStore {
 public:
  // mkdtemp writes the real name over the X's, so it needs the string's own buffer. If it fails,
  // folder_ stays empty, Open is not called and ok() is false.
  BenchStore() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tidefang-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) folder_ = pattern;
    tf::log::SetMinimumLevel(tf::LogLevel::Warning);
    ok_ = !folder_.empty() && store_.Open(folder_ / "settings.db");
  }
  // The store is closed before its folder is deleted, since the member itself is destroyed only
  // after this body. The error_code overload keeps a failed removal from throwing out of the
  // destructor.
  ~BenchStore() {
    store_.Close();
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }
  bool ok() const { return ok_; }
  tf::SettingsStore& store() { return store_; }

 private:
  std::filesystem::path folder_;
  tf::SettingsStore store_;
  bool ok_ = false;
};

std::vector<std::string> Keys(int n) {
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i) keys.push_back("options.key" + std::to_string(i));
  return keys;
}

void BM_SettingsSetInt(benchmark::State& state) {
  BenchStore b;
  if (!b.ok()) return state.SkipWithError("cannot open the settings file");
  const std::vector<std::string> keys = Keys(static_cast<int>(state.range(0)));
  std::int32_t value = 0;
  std::size_t k = 0;
  for (auto _ : state) {
    // The value rises at each write, so no write repeats what its key already holds.
    if (!b.store().SetInt(keys[k], ++value)) {
      state.SkipWithError("write not committed");
      // SkipWithError only marks the run as failed; leaving the loop is up to the code.
      break;
    }
    k = k + 1 == keys.size() ? 0 : k + 1;
  }
}
BENCHMARK(BM_SettingsSetInt)->Arg(1)->Arg(64)->ArgName("keys");

void BM_SettingsSetString(benchmark::State& state) {
  BenchStore b;
  if (!b.ok()) return state.SkipWithError("cannot open the settings file");
  // Neighbours in the cycle differ, so each write changes the stored text.
  const std::string values[] = {"english", "deutsch", "francais"};
  int i = 0;
  for (auto _ : state) {
    if (!b.store().SetString("options.language", values[i])) {
      state.SkipWithError("write not committed");
      break;
    }
    i = i == 2 ? 0 : i + 1;
  }
}
BENCHMARK(BM_SettingsSetString);

void BM_SettingsGetInt(benchmark::State& state) {
  BenchStore b;
  if (!b.ok()) return state.SkipWithError("cannot open the settings file");
  const std::vector<std::string> keys = Keys(64);
  // Filled before the timing so that the reads look up keys already written. The stored values are
  // 0 to 63, so the fallback of -1 is none of them.
  for (std::size_t i = 0; i < keys.size(); ++i) b.store().SetInt(keys[i], static_cast<int>(i));
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(b.store().GetInt(keys[k], -1));
    k = k + 1 == keys.size() ? 0 : k + 1;
  }
}
BENCHMARK(BM_SettingsGetInt);

}  // namespace
