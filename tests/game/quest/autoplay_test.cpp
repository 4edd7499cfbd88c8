// The autoplay bot wins quests on its own from the "Loading" scene, with the real
// scenes, physics and enemy AI, for several seeds; coins and the progress file show the win.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/core/component_registration.h"
#include "engine/pointer_routing/pointer_routing.h"
#include "game/combat/status.h"
#include "game/creatures/follow_player.h"
#include "game/creatures/vehicle_health.h"
#include "game/quest/autoplay_bot.h"
#include "game/quest/quest_manager.h"
#include "game/shell/progress_file.h"
#include "game/util/roles.h"
#include "game/util/ui_glue.h"
#include "tests/game/quest/quest_fixture.h"

namespace tf::game::test {
namespace {

// Put on an ally, it hears of every enemy the ally's own hits damage: the damage carrier shows the
// struck enemy on its attacker's enemy-health display, right after the damage.
class AllyHitRecorder : public EnemyHealthDisplay {
  TF_COMPONENT(AllyHitRecorder, EnemyHealthDisplay)
 public:
  struct Hit {
    std::string enemy;
    int32_t healthAfter = 0;
  };
  std::vector<Hit> hits;
  void ShowEnemy(GameObject& enemy) override {
    const StatusC* status = enemy.GetComponent<StatusC>();
    hits.push_back({enemy.name(), status ? status->health : 0});
  }
};
TF_REGISTER_COMPONENT(AllyHitRecorder);

// A generous bound: the longest quest (eight fish to eat) takes under a minute of game time.
constexpr double kGameSecondsBound = 120;

// A quest played by the bot from the "Loading" scene, as `tidefang --autoplay --level N` does:
// the level grid's progress manager first (it records the stars), then the quest.
class AutoplayRun : public QuestFixture {
 public:
  void Prepare(int level, uint64_t seed) {
    world().random().Seed(seed);
    scenes().LoadSceneList();
    InstallPointerRouting(world());
    Settings::Of(world()).Set(keys::Tutorial, 1);
    Settings::Of(world()).Set(keys::CurrentLevel, level);
    Settings::Of(world()).Set(keys::Complete, level);  // its level is open
  }
  /// Plays until the bot sees the end or the game-time bound passes.
  AutoplayBot& Play() {
    EXPECT_TRUE(world().LoadSceneNow("LevelSelection"));
    EXPECT_TRUE(world().LoadSceneNow("Loading"));
    GameObject* holder = Make("Autoplay");
    world().DontDestroyOnLoad(holder);
    auto* bot = holder->AddComponent<AutoplayBot>();
    bot->onEvent = [this](const std::string& line) { events.push_back(line); };
    while (bot->outcome() == AutoplayBot::Outcome::Playing && world().time().time() < kGameSecondsBound) {
      if (beforeFrame) beforeFrame();
      Step(1);
      if (afterFrame) afterFrame();
    }
    return *bot;
  }
  /// Called around each frame of the run, to watch it.
  std::function<void()> beforeFrame, afterFrame;
  std::string LastEvent() const { return events.empty() ? "no events" : events.back(); }

  std::vector<std::string> events;
};

class Autoplay : public AutoplayRun, public ::testing::WithParamInterface<uint64_t> {
 public:
  Autoplay() { Prepare(1, GetParam()); }
};

TEST_P(Autoplay, WinsTheFirstQuestFromLoading) {
  const int64_t coinsBefore = Coins(world());
  const AutoplayBot& bot = Play();
  ASSERT_EQ(bot.outcome(), AutoplayBot::Outcome::Success) << "after " << world().time().time() << " s; " << LastEvent();
  EXPECT_EQ(bot.kills(), 2);
  ASSERT_GE(events.size(), 5u);
  EXPECT_EQ(events[0].rfind("briefing: ", 0), 0u) << events[0];
  EXPECT_EQ(events[1], "start pressed");
  EXPECT_EQ(events[2].rfind("kill 1 of 2", 0), 0u) << events[2];
  EXPECT_EQ(events[3].rfind("kill 2 of 2", 0), 0u) << events[3];
  EXPECT_EQ(events[4].rfind("success: quest 1", 0), 0u) << events[4];

  // The bot's "Next" leads back to the level grid; the first quest's stars and the second
  // level's lock are saved.
  for (int i = 0; i < 30 && world().activeSceneName() != "LevelSelection"; ++i) Step(1);
  EXPECT_EQ(world().activeSceneName(), "LevelSelection");
  EXPECT_GT(Coins(world()), coinsBefore);
  const ProgressLoad saved = LoadProgressFile(ProgressFilePath(dir.Path(), "LevelData"));
  ASSERT_TRUE(saved.record.has_value());
  EXPECT_GE(saved.record->getStars()[0], 1);
  EXPECT_TRUE(saved.record->getLevels()[1]);
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Autoplay, ::testing::Values(uint64_t{3}, uint64_t{17}, uint64_t{2024}));

// Every quest of the table can be won by a player who only swims and bites: packs and bystanders,
// trails of checkpoints, crates and boats to wreck, friends and dolphins to free, schools to eat.
// A quest whose targets cannot be reached, or whose creatures outlast a full-health player,
// fails here.
class AutoplayEveryQuest : public AutoplayRun, public ::testing::WithParamInterface<int> {
 public:
  AutoplayEveryQuest() { Prepare(GetParam(), 3); }
};

TEST_P(AutoplayEveryQuest, TheBotWinsIt) {
  const AutoplayBot& bot = Play();
  EXPECT_EQ(bot.outcome(), AutoplayBot::Outcome::Success) << "level " << GetParam() << " after "
                                                          << world().time().time() << " s; " << LastEvent();
}

INSTANTIATE_TEST_SUITE_P(Levels, AutoplayEveryQuest, ::testing::Range(1, 24));

// In the harbour city: a building quest (level 6, three boathouses freeing a turtle) and a boat
// quest (level 13, three jet skis and a boat that does not count), each for three seeds.
class AutoplayCity : public AutoplayRun, public ::testing::WithParamInterface<std::tuple<int, uint64_t>> {
 public:
  AutoplayCity() { Prepare(std::get<0>(GetParam()), std::get<1>(GetParam())); }
};

TEST_P(AutoplayCity, TheBotWinsItInTheCity) {
  const int level = std::get<0>(GetParam());
  const AutoplayBot& bot = Play();
  EXPECT_EQ(world().activeSceneName(), "CityGamePlay");
  ASSERT_EQ(bot.outcome(), AutoplayBot::Outcome::Success) << "level " << level << " after " << world().time().time() << " s; "
                                                          << LastEvent();
  QuestManager* quest = QuestManager::ins(world());
  ASSERT_NE(quest, nullptr);
  const Quests& q = quest->Quest[static_cast<size_t>(level - 1)];
  EXPECT_EQ(quest->objectDestroyed, q.ObjectsDestroyInLevel);
  if (level == 13) {
    // The unmarked fishing boat is left afloat: only the jet skis were the goal.
    GameObject* boat = q.Level->transform().Find("Fishing Boat");
    ASSERT_NE(boat, nullptr);
    EXPECT_FALSE(boat->GetComponent<VehicleHealth>()->destroyed());
  }
  if (level == 6) {
    auto* turtle = q.Level->transform().GetChild(0)->GetComponent<FollowPlayer>();
    ASSERT_NE(turtle, nullptr);
    EXPECT_TRUE(turtle->enabled()) << "the turtle is free";
  }
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(BuildingsAndBoats, AutoplayCity,
                         ::testing::Combine(::testing::Values(6, 13), ::testing::Values(uint64_t{3}, uint64_t{17}, uint64_t{2024})));

}  // namespace
}  // namespace tf::game::test

namespace tf::game::test {
namespace {

// The quests fought beside an ally (quest 22's spider queen, level 23): the bot lets the ally
// strike a fresh enemy first and keeps it at its side, so the ally's own bites damage the queen the
// quest counts, for three seeds.
class AutoplayWithAlly : public AutoplayRun, public ::testing::WithParamInterface<uint64_t> {
 public:
  AutoplayWithAlly() { Prepare(23, GetParam()); }
};

TEST_P(AutoplayWithAlly, TheAllysOwnBitesDamageTheQueen) {
  AllyHitRecorder* recorder = nullptr;
  GameObject* queen = nullptr;
  int32_t queenBefore = 0;
  size_t seen = 0;
  int32_t allyDamageOnQueen = 0, allyHitsOnQueen = 0;
  float farthestApart = 0;
  bool allyAte = false;
  beforeFrame = [&] {
    QuestManager* quest = QuestManager::ins(world());
    GameObject* level = quest && quest->currentQuest == 22 ? quest->Quest[22].Level.Get() : nullptr;
    if (!level || !level->activeInHierarchy()) return;
    if (!recorder)
      if (GameObject* ally = level->transform().Find("Ally Dolphin")) recorder = ally->AddComponent<AllyHitRecorder>();
    if (!queen) queen = level->transform().Find("Spider Queen");
    const StatusC* status = queen ? queen->GetComponent<StatusC>() : nullptr;
    queenBefore = status ? status->health : 0;
  };
  afterFrame = [&] {
    if (!recorder) return;
    for (; seen < recorder->hits.size(); ++seen) {
      const AllyHitRecorder::Hit& hit = recorder->hits[seen];
      if (hit.enemy != "Spider Queen") continue;
      ++allyHitsOnQueen;
      allyDamageOnQueen += queenBefore - hit.healthAfter;
    }
    if (const auto* clips = recorder->gameObject().GetComponentInChildren<Animation>()) allyAte |= clips->IsPlaying("eat");
    GameObject* player = world().FindWithTag("Player");
    if (player && recorder->gameObject().activeInHierarchy() && QuestManager::ins(world())->OkPressed)
      farthestApart = std::max(farthestApart, math::Distance(player->transform().position(), recorder->transform().position()));
  };
  const AutoplayBot& bot = Play();
  EXPECT_EQ(world().activeSceneName(), "CityGamePlay");
  ASSERT_EQ(bot.outcome(), AutoplayBot::Outcome::Success) << "after " << world().time().time() << " s; " << LastEvent();
  ASSERT_NE(recorder, nullptr) << "the level has its ally";
  EXPECT_GE(allyHitsOnQueen, 1) << "the ally's bites reached the queen";
  EXPECT_GT(allyDamageOnQueen, 0) << "and took health off her";
  // The bot kept the ally within its leash the whole fight.
  EXPECT_LT(farthestApart, 12.5f);
  EXPECT_TRUE(allyAte) << "the bot let the ally eat (E) after the kill";
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, AutoplayWithAlly, ::testing::Values(uint64_t{3}, uint64_t{17}, uint64_t{2024}));

}  // namespace
}  // namespace tf::game::test
