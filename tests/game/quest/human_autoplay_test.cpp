// The autoplay bot's human mode wins every quest: it sees only what the camera shows, a reaction
// time late, looks with bounded, shaken mouse motion and presses at most eight inputs a second,
// and still finishes each quest of the table before its countdown, for three seeds. A quest it
// loses here is too hard for a person, or hides what a person needs to see.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/pointer_routing/pointer_routing.h"
#include "game/quest/autoplay_bot.h"
#include "game/quest/quest_manager.h"
#include "tests/game/quest/quest_fixture.h"

namespace tf::game::test {
namespace {

// Game seconds a run may take beyond the quest's countdown: the briefing, the cut scene and the
// success screen come before and after it.
constexpr double kSecondsAroundTheCountdown = 40;
// For the baby-care levels, which have no countdown.
constexpr double kSecondsWithoutCountdown = 180;

class HumanAutoplay : public QuestFixture, public ::testing::WithParamInterface<std::tuple<int, uint64_t>> {
 public:
  HumanAutoplay() {
    world().random().Seed(std::get<1>(GetParam()));
    scenes().LoadSceneList();
    InstallPointerRouting(world());
    const int level = std::get<0>(GetParam());
    Settings::Of(world()).Set(keys::Tutorial, 1);
    Settings::Of(world()).Set(keys::CurrentLevel, level);
    Settings::Of(world()).Set(keys::Complete, level);  // its level is open
  }
};

TEST_P(HumanAutoplay, WinsBeforeTheCountdownEnds) {
  const auto [level, seed] = GetParam();
  ASSERT_TRUE(world().LoadSceneNow("LevelSelection"));
  ASSERT_TRUE(world().LoadSceneNow("Loading"));
  GameObject* holder = Make("Autoplay");
  world().DontDestroyOnLoad(holder);
  auto* bot = holder->AddComponent<AutoplayBot>();
  bot->PlayAsHuman(seed);
  std::vector<std::string> events;
  bot->onEvent = [&events](const std::string& line) { events.push_back(line); };
  double bound = kSecondsWithoutCountdown;
  double countdown = 0;
  while (bot->outcome() == AutoplayBot::Outcome::Playing && world().time().time() < bound) {
    Step(1);
    if (countdown == 0)
      if (QuestManager* quest = QuestManager::ins(world()); quest && !quest->Quest.empty()) {
        countdown = quest->Quest[static_cast<size_t>(level - 1)].TimeToComplete;
        if (countdown > 0) bound = countdown + kSecondsAroundTheCountdown;
      }
  }
  ASSERT_EQ(bot->outcome(), AutoplayBot::Outcome::Success)
      << "level " << level << " seed " << seed << " after " << world().time().time() << " s (countdown " << countdown
      << " s); " << (events.empty() ? "no events" : events.back());
  EXPECT_GT(bot->presses(), 0) << "it played through its hands";
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

// Levels 1..25: the jungle's quests, the city's (6, 12, 13, 16, 18, 20, 23) and the two baby-care levels.
INSTANTIATE_TEST_SUITE_P(Quests, HumanAutoplay,
                         ::testing::Combine(::testing::Range(1, 26), ::testing::Values(uint64_t{3}, uint64_t{17}, uint64_t{2024})),
                         [](const ::testing::TestParamInfo<std::tuple<int, uint64_t>>& info) {
                           return "Level" + std::to_string(std::get<0>(info.param)) + "Seed" + std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace tf::game::test
