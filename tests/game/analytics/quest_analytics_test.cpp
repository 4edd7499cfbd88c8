// Quest results reach the analytics service: a completed quest sends "level_success" with
// "Level" + its index and the final score; giving up from the time-out panel sends "level_fail"
// with "LevelNo" + its index and the score; other endings send nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/analytics/fb_analytics.h"
#include "packages/analytics/analytics_client.h"
#include "tests/game/quest/quest_fixture.h"

namespace tf::game::test {
namespace {

using analytics::Event;

class QuestAnalytics : public QuestFixture {
 public:
  QuestAnalytics() { world().SetService(&client); }
  ~QuestAnalytics() override { world_.reset(); }  // before the client it points at

  /// Adds the analytics component, lets its check finish, then starts quest `level` - 1.
  void Start(const std::string& quests, const std::vector<std::vector<std::string>>& enemies, int level, bool withAnalytics = true) {
    if (withAnalytics) {
      Make("Analytics")->AddComponent<FbAnalytics>();
      Step(1);
    }
    LoadQuestLevel(quests, enemies, level);
    ASSERT_NE(quest, nullptr);
    FinishBriefing();
    quest->StartGame();
  }
  /// Events after the game start.
  std::vector<Event> QuestEvents() const {
    std::vector<Event> out;
    for (const Event& e : client.events())
      if (e.name != FbAnalytics::EVENT_GAME_START) out.push_back(e);
    return out;
  }
  static Event Result(const char* name, const std::string& level, int score) {
    return {name, {{analytics::kParameterLevelName, level}, {FbAnalytics::PARAM_Score, score}}, ""};
  }

  analytics::AnalyticsClient client;
};

constexpr const char* kTwoQuests = R"([{"Level": "Levels/Level0", "Objective": "x"}, {"Level": "Levels/Level1", "Objective": "y"}])";

struct Completion {
  int level;  // chosen level, counted from 1
  const char* name;
  const char* panel;
};

class QuestAnalyticsCompletion : public QuestAnalytics, public ::testing::WithParamInterface<Completion> {};

// The first quest pays a random bonus before the result is sent; the last one pays 1000.
TEST_P(QuestAnalyticsCompletion, ACompletedQuestSendsItsIndexAndFinalScore) {
  const Completion& c = GetParam();
  Start(kTwoQuests, {{}, {}}, c.level);
  quest->currentScore = 40;
  StepSeconds(4.4);
  EXPECT_TRUE(QuestEvents().empty()) << "not before the success screen";
  StepSeconds(0.2);
  ASSERT_TRUE(Shown(c.panel));
  EXPECT_GT(quest->currentScore, 40) << "the bonus is in the score sent";
  EXPECT_EQ(QuestEvents(), (std::vector<Event>{Result("level_success", c.name, quest->currentScore)}));
}

INSTANTIATE_TEST_SUITE_P(Quests, QuestAnalyticsCompletion,
                         ::testing::Values(Completion{1, "Level0", "UI/Success"}, Completion{2, "Level1", "UI/End"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuestAnalytics, GivingUpFromTheTimeOutPanelSendsTheFailure) {
  Start(R"([{"Level": "Levels/Level0", "Objective": "x", "KillsInLevel": 1, "TimeToComplete": 3}, {}])", {{"A"}, {}}, 1);
  StepSeconds(2.1);
  ASSERT_TRUE(Shown("UI/ResetTime"));
  EXPECT_TRUE(QuestEvents().empty()) << "the offer is not a failure yet";
  quest->currentScore = 42;
  quest->QuestFail();
  ASSERT_TRUE(Shown("UI/Failure"));
  EXPECT_EQ(QuestEvents(), (std::vector<Event>{Result("level_fail", "LevelNo0", 42)}));
}

TEST_F(QuestAnalytics, ADeclinedReviveSendsNothing) {
  Start(R"([{"Level": "Levels/Level0", "Objective": "x", "KillsInLevel": 1, "TimeToComplete": 60}, {}])", {{"A"}, {}}, 1);
  Step(10);
  FindAny("Player")->GetComponent<StatusC>()->OnDamage(100000, Elementala::Normal);
  ASSERT_TRUE(Shown("UI/Revive"));
  quest->QuestFail();
  ASSERT_TRUE(Shown("UI/Failure"));
  EXPECT_TRUE(QuestEvents().empty());
}

TEST_F(QuestAnalytics, WithoutTheComponentTheQuestStillEndsAndNothingIsSent) {
  Start(kTwoQuests, {{}, {}}, 1, /*withAnalytics=*/false);
  StepSeconds(4.6);
  EXPECT_TRUE(Shown("UI/Success"));
  EXPECT_EQ(FbAnalytics::f_base(world()), nullptr);
  EXPECT_TRUE(client.events().empty());
  EXPECT_TRUE(logs.Contains("quest: Level0 succeeded with score", LogLevel::Info));
}

}  // namespace
}  // namespace tf::game::test
