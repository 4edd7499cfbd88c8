// A whole quest played by the autoplay bot's human mode, headless, from the "Loading" scene to the
// success screen: its eyes (a camera test and a ray against the scenery for every candidate,
// every frame), its hands and the game itself. Reports how many times faster than real time the
// run goes (`realTimeFactor`: game seconds over wall seconds of the play alone, without the
// scene's loading and teardown), the same over the process's CPU seconds (`cpuTimeFactor`, which a
// busy machine disturbs less) and whether it was won. The plain bot's run of the same quest is
// beside it, so the human mode's eyes show as a ratio within one run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

#include "bench/game/game_bench_world.h"
#include "engine/core/world.h"
#include "engine/pointer_routing/pointer_routing.h"
#include "game/quest/autoplay_bot.h"
#include "game/shell/settings_keys.h"
#include "game/util/ui_glue.h"

namespace tf::game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kLongestRun = 300;  // game seconds

void BM_HumanBotQuest(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const bool human = state.range(1) != 0;
  double gameSeconds = 0, wallSeconds = 0, cpuSeconds = 0;
  int runs = 0, wins = 0;
  for (auto _ : state) {
    GameBenchWorld scene("human-bot-bench", kFrame);
    World& world = scene.world();
    InstallPointerRouting(world);
    Settings::Of(world).Set(keys::Tutorial, 1);
    Settings::Of(world).Set(keys::CurrentLevel, level);
    Settings::Of(world).Set(keys::Complete, level);
    if (!world.LoadSceneNow("Loading")) {
      state.SkipWithError("the loading scene did not load");
      return;
    }
    GameObject* holder = world.CreateObject("Autoplay");
    world.DontDestroyOnLoad(holder);
    auto* bot = holder->AddComponent<AutoplayBot>();
    if (human) bot->PlayAsHuman(3);
    bot->onEvent = [](const std::string&) {};
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    while (bot->outcome() == AutoplayBot::Outcome::Playing && world.time().time() < kLongestRun) world.Step(kFrame);
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpuSeconds += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    gameSeconds += world.time().time();
    ++runs;
    if (bot->outcome() == AutoplayBot::Outcome::Success) ++wins;
  }
  state.counters["realTimeFactor"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
  state.counters["cpuTimeFactor"] = cpuSeconds > 0 ? gameSeconds / cpuSeconds : 0;
  state.counters["gameSeconds"] = runs ? gameSeconds / runs : 0;
  state.counters["won"] = runs ? static_cast<double>(wins) / runs : 0;
}
// The first jungle quest and a city quest (the jet skis of level 13); the plain bot, then the human mode.
BENCHMARK(BM_HumanBotQuest)->ArgsProduct({{1, 13}, {0, 1}})->ArgNames({"level", "human"})->Iterations(2)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tf::game
