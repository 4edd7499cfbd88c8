// What the main loop pays to hand finished web responses to their requests, and that it
// allocates nothing of its own: the response was built by the worker, delivery only moves it.
// An idle frame (nothing finished) must cost a lock and no allocation.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "engine/platform/curl_web_client.h"

namespace {

using tf::platform::CurlWebClient;
using tf::platform::WebBody;
using tf::platform::WebRequest;

// A small text file in a fresh temporary folder, read through file: addresses so the worker
// needs no server.
class BenchFile {
 public:
  BenchFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tidefang-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) folder_ = pattern;
    std::ofstream(folder_ / "answer.txt") << std::string(200, 'a');
    url_ = "file://" + (folder_ / "answer.txt").string();
  }
  ~BenchFile() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  const std::string& url() const { return url_; }

 private:
  std::filesystem::path folder_;
  std::string url_;
};

void BM_DeliverFinishedResponses(benchmark::State& state) {
  const auto batch = static_cast<size_t>(state.range(0));
  BenchFile file;
  CurlWebClient client;
  std::vector<std::shared_ptr<const WebRequest>> requests;
  requests.reserve(batch);
  long long allocations = 0;
  size_t delivered = 0;
  for (auto _ : state) {
    state.PauseTiming();
    requests.clear();
    for (size_t i = 0; i < batch; ++i) requests.push_back(client.Get(file.url(), WebBody::Text));
    if (!client.AwaitFinished(batch, std::chrono::seconds(10))) {
      state.SkipWithError("the worker did not finish the batch");
      break;
    }
    const long long before = tf::bench::AllocationCount();
    state.ResumeTiming();
    delivered += client.DeliverFinished();
    state.PauseTiming();
    allocations += tf::bench::AllocationCount() - before;
    if (!requests.back()->isDone() || !requests.back()->response().ok()) {
      state.SkipWithError("a response was not delivered whole");
      break;
    }
    state.ResumeTiming();
  }
  state.counters["allocsPerDelivery"] = delivered ? static_cast<double>(allocations) / static_cast<double>(delivered) : 0;
  state.SetItemsProcessed(static_cast<int64_t>(delivered));
}
// Each round waits for the worker outside the timing, so a fixed round count keeps the run short.
BENCHMARK(BM_DeliverFinishedResponses)->Arg(1)->Arg(16)->Arg(64)->ArgName("batch")->Iterations(2000);

// The frame's cost when nothing has finished, which is nearly every frame.
void BM_DeliverWithNothingFinished(benchmark::State& state) {
  CurlWebClient client;
  const long long before = tf::bench::AllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(client.DeliverFinished());
  state.counters["allocsPerFrame"] =
      static_cast<double>(tf::bench::AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DeliverWithNothingFinished);

}  // namespace
