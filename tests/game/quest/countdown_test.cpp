// The countdown keeps the briefing's promise: every timed quest's clock opens on the figure the
// briefing gives and the quest is lost when that many seconds of play are over, not a second or
// a frame before, although the quest is lost as soon as less than a whole second is left.

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>

#include "engine/pointer_routing/pointer_routing.h"
#include "tests/game/quest/quest_fixture.h"
#include "tests/support/ui_clicks.h"

namespace tf::game::test {
namespace {

class SeaCountdown : public QuestFixture {
 public:
  SeaCountdown() {
    scenes().LoadSceneList();
    InstallPointerRouting(world());
    Settings::Of(world()).Set(keys::Tutorial, 1);
  }
  void Load(int level) {
    Settings::Of(world()).Set(keys::CurrentLevel, level);
    ASSERT_TRUE(world().LoadSceneNow("GamePlay"));
    quest = QuestManager::ins(world());
    ASSERT_NE(quest, nullptr);
  }
};

// The figure the briefing promises, in seconds: "in 100 seconds", "within 80 seconds", "in
// under two and a half minutes"; 0 when it names none.
int PromisedSeconds(const std::string& objective) {
  std::smatch m;
  if (std::regex_search(objective, m, std::regex(R"((\d+) seconds)"))) return std::stoi(m[1]);
  if (objective.find("two and a half minutes") != std::string::npos) return 150;
  return 0;
}

TEST_F(SeaCountdown, EveryTimedQuestsClockOpensOnItsFigureAndLastsItWhole) {
  ASSERT_NO_FATAL_FAILURE(Load(1));
  int timed = 0;
  for (const Quests& q : quest->Quest) {
    if (q.TimeToComplete <= 0) continue;
    SCOPED_TRACE(q.Objective);
    ++timed;
    const int shown = static_cast<int>(std::floor(q.TimeToComplete));
    if (const int promised = PromisedSeconds(q.Objective); promised > 0) {
      EXPECT_EQ(shown, promised);
    }
    // Lost once less than a second is left: the play lasts the limit less that second.
    const float playable = q.TimeToComplete - 1;
    EXPECT_GE(playable, shown - 1.0f / 60) << "the quest ends before the time its clock opened on";
    EXPECT_LT(playable, static_cast<float>(shown)) << "the clock would open on a figure above the promise";
    EXPECT_EQ(QuestManager::TimeText(q.TimeToComplete), QuestManager::TimeText(static_cast<float>(shown)));
  }
  EXPECT_GE(timed, 4);
}

TEST_F(SeaCountdown, ThePirateQuestPressedStartIsLostAfterTheEightySecondsItPromises) {
  ASSERT_NO_FATAL_FAILURE(Load(15));
  ASSERT_NE(quest->Quest[14].Objective.find("80 seconds"), std::string::npos);
  FinishBriefing();
  // A person who waits and survives: the barracudas bite, but never enough to kill.
  StatusC* player = FindAny("Player")->GetComponent<StatusC>();
  ASSERT_NE(player, nullptr);
  player->maxHealth = 1000000;
  player->health = 1000000;
  ASSERT_NO_FATAL_FAILURE(tf::test::ClickUi(*this, "HUD/InstructionPanel/StartButton"));
  ASSERT_TRUE(quest->OkPressed);
  const double start = world().time().time();
  EXPECT_EQ(TextAt("HUD/TimePanel/Time"), "01:20");
  StepSeconds(1.0 - 2 * kFrameTime);
  EXPECT_EQ(TextAt("HUD/TimePanel/Time"), "01:20") << "the promised figure shows for a whole second";
  while (!Shown("HUD/ResetTimePanel") && world().time().time() - start < 82) Step();
  const double lasted = world().time().time() - start;
  EXPECT_FALSE(player->dead);
  EXPECT_TRUE(Shown("HUD/ResetTimePanel")) << "the extra-time offer";
  EXPECT_FLOAT_EQ(quest->timeLeft, 0) << "lost by the time running out";
  // Within a frame: the clock's float sum drifts by about a millisecond over the run.
  EXPECT_NEAR(lasted, 80.0, 1.1 * kFrameTime) << "the quest ran " << lasted << " s of its promised 80";
}

}  // namespace
}  // namespace tf::game::test
