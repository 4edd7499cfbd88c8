// A steady frame of the harbour city makes no heap allocation: the street traffic on its routes, the
// moored and roaming boats, the harbour's fish and dolphins, the quest's creatures and the ally,
// headless and with the scene side of drawing (cameras, the minimap's texture camera, the HUD) over
// the null renderer. This program counts every operator new, so it runs alone; the world has no
// log capture, whose kept lines would allocate.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/settings_store.h"
#include "engine/render/null_renderer.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/ui_draw_system.h"
#include "game/combat/status.h"
#include "game/quest/quest_manager.h"
#include "game/shell/settings_keys.h"
#include "packages/coinstore/coin_store.h"
#include "tests/support/temp_dir.h"

// GCC takes the free() below for a mismatch, not seeing that this operator new is malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Every form of operator new is replaced, so what one allocates the matching delete frees.
namespace {
std::atomic<long long> gAllocations{0};

void* Counted(std::size_t n, std::size_t align = 0) noexcept {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (n == 0) n = 1;
  if (align <= alignof(std::max_align_t)) return std::malloc(n);
  return std::aligned_alloc(align, (n + align - 1) / align * align);
}
void* OrThrow(void* p) {
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

void* operator new(std::size_t n) { return OrThrow(Counted(n)); }
void* operator new[](std::size_t n) { return OrThrow(Counted(n)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Counted(n); }
void* operator new(std::size_t n, std::align_val_t a) { return OrThrow(Counted(n, static_cast<std::size_t>(a))); }
void* operator new[](std::size_t n, std::align_val_t a) { return OrThrow(Counted(n, static_cast<std::size_t>(a))); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return Counted(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Counted(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace tf::game::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Case {
  const char* name;
  int level;
  bool drawn;
};

class CityFrameAllocations : public ::testing::TestWithParam<Case> {};

TEST_P(CityFrameAllocations, ASteadyFrameAllocatesNothing) {
  const Case c = GetParam();
  tf::test::TempDir dir;
  SettingsStore settings;
  CoinStore coins;
  DataFolder folder{dir.Path()};
  settings.Open(dir / "settings.db");
  coins.Open(dir / "coins.db");
  auto world = std::make_unique<World>(3);
  world->time().SetFixedDeltaTime(kFrame);
  world->SetService(&settings);
  world->SetService(&coins);
  world->SetService(&folder);
  SceneLoader loader(*world, DefaultContentRoot());
  world->SetSceneSource(&loader);
  loader.LoadSceneList();
  if (c.drawn) {
    world->AddSystem<RenderSystem>(std::make_unique<NullRenderer>());
    world->AddSystem<UiDrawSystem>();
  }
  Settings::Of(*world).Set(keys::Tutorial, 1);
  Settings::Of(*world).Set(keys::CurrentLevel, c.level);
  ASSERT_TRUE(world->LoadSceneNow("CityGamePlay"));
  if (GameObject* ads = world->Find("AdsSequence")) world->Destroy(ads);
  QuestManager* quest = QuestManager::ins(*world);
  ASSERT_NE(quest, nullptr);
  for (int i = 0; i < 900 && quest->inCutScene; ++i) world->Step(kFrame);
  if (quest->inCutScene) quest->SkipCutScene();
  for (int i = 0; i < 300; ++i) world->Step(kFrame);  // the briefing types out
  quest->StartGame();
  StatusC* player = quest->status.Get();
  ASSERT_NE(player, nullptr);
  player->immortal = true;
  for (int i = 0; i < 600; ++i) world->Step(kFrame);  // traffic and creatures settle into their rounds

  // Twenty seconds of play: every car passes corners, every boat idles and turns several times.
  const long long before = gAllocations.load();
  for (int i = 0; i < 1200; ++i) world->Step(kFrame);
  const long long made = gAllocations.load() - before;
  EXPECT_EQ(made, 0) << made << " allocations in 1200 frames";
  world.reset();
}

INSTANTIATE_TEST_SUITE_P(Levels, CityFrameAllocations,
                         ::testing::Values(Case{"raid_headless", 20, false}, Case{"raid_drawn", 20, true},
                                           Case{"warehouses_drawn", 18, true}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tf::game::test
