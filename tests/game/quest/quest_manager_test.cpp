// The quest controller: briefing, counters, countdown, completion, failure offers and coins.

#include <gtest/gtest.h>

#include "game/quest/game_play.h"
#include "tests/game/quest/quest_fixture.h"
#include "tests/game/util/fake_quest_progress.h"

namespace tf::game::test {
namespace {

// Whole seconds are what the text shows: the fraction is dropped, never rounded, so 59.9 gives
// "00:59" and 0.9 already gives "00:00". The countdown test further down depends on that last
// case, since a quest fails once the floor of its time reaches 0.
TEST(QuestRules, CountdownTextTable) {
  struct Case {
    float seconds;
    const char* text;
  };
  for (const Case& c : {Case{125.3f, "02:05"}, Case{60.5f, "01:00"}, Case{59.9f, "00:59"}, Case{0.9f, "00:00"},
                        Case{600, "010:00"}, Case{9.5f, "00:09"}}) {
    EXPECT_EQ(QuestManager::TimeText(c.seconds), c.text) << c.seconds;
  }
}

// The filter matches on part of the name, so numbered copies such as "Giant Spider 2" and "Orca 3"
// still count. Quest 21 takes "Wizard" at either end of a name, while quest 22 takes "Spider
// Queen" but refuses "Spider Guard", so a shared first word is not enough there.
TEST(QuestRules, KillFilterTable) {
  struct Case {
    int quest;
    const char* name;
    bool counts;
  };
  const Case cases[] = {
      {0, "Jellyfish", true},        {7, "Giant Spider 2", true}, {7, "Jellyfish", false},
      {8, "Hammerhead Shark", true}, {8, "Stingray", false},      {18, "Orca 3", true},
      {18, "Seal", false},           {21, "Wizard Shark", true},  {21, "Sea Wizard", true},
      {21, "Wizard Spider", true},   {21, "Lantern Fish", false}, {22, "Spider Queen", true},
      {22, "Spider Guard", false},   {9, "Crab", true},
  };
  for (const Case& c : cases) EXPECT_EQ(QuestManager::KillCounts(c.quest, c.name), c.counts) << c.quest << " " << c.name;
}

class QuestFlow : public QuestFixture {
 public:
  // Brings a quest to the point where play has begun. The inner lists of `enemies` go with the
  // quests by position, and their names become children of that level ("Levels/Level0/A"). `level`
  // counts from 1, so level 5 plays table index 4. The briefing has to be finished before
  // StartGame is called.
  void Start(const std::string& quests, const std::vector<std::vector<std::string>>& enemies, int level = 1) {
    LoadQuestLevel(quests, enemies, level);
    ASSERT_NE(quest, nullptr);
    FinishBriefing();
    quest->StartGame();
  }
};

TEST_F(QuestFlow, BriefingTypesTheObjectiveThenStartShowsTheLevel) {
  Settings::Of(world()).Set(keys::Tutorial, 1);
  Settings::Of(world()).Set(keys::CurrentLevel, 1);
  // Loads the scene directly instead of through Start, because Start would run the briefing to its
  // end and the half-typed text could not be observed.
  LoadQuestScene(R"([{"Level": "Levels/Level0", "Objective": "Bite two", "KillsInLevel": 2}])", {{"A", "B"}});
  EXPECT_TRUE(Shown("UI/Instruction"));
  Step(3);
  const std::string partial = TextAt("UI/Instruction/Briefing");
  // "Bite two" has 8 characters, so after three frames the text must hold between 1 and 7 of them.
  EXPECT_LT(partial.size(), 8u) << "typed one character at a time";
  EXPECT_FALSE(partial.empty());
  FinishBriefing();
  EXPECT_EQ(TextAt("UI/Instruction/Briefing"), "Bite two");
  EXPECT_TRUE(FindAny("Player")->activeSelf());
  quest->StartGame();
  EXPECT_FALSE(Shown("UI/Instruction"));
  EXPECT_TRUE(Shown("Levels/Level0"));
  EXPECT_EQ(TextAt("UI/QuestPanel/Objective"), "Bite two");
  EXPECT_EQ(FindAny("Player")->tag(), "Player");
  EXPECT_TRUE(quest->OkPressed);
}

// The rows fix the priority: kills win over eats, and eats over the panel that objects and
// checkpoints share. The last row has no target at all and must show no panel.
TEST_F(QuestFlow, CounterPanelChoiceTable) {
  struct Case {
    const char* targets;
    const char* shown;  // the one panel shown, or ""
  };
  const Case cases[] = {
      {R"("KillsInLevel": 1, "EatsInLevel": 3, "CheckPointsInLevel": 2)", "UI/Kills"},
      {R"("EatsInLevel": 3, "ObjectsDestroyInLevel": 2)", "UI/Eats"},
      {R"("ObjectsDestroyInLevel": 2)", "UI/Target"},
      {R"("CheckPointsInLevel": 1)", "UI/Target"},
      {R"("TimeToComplete": 0)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.targets);
    // Each row gets a fresh world, so a panel left open by the row before cannot pass for this
    // one's. The loader is built on the new world, and the scene source, settings and coins must
    // be registered again before Start loads anything.
    world_ = std::make_unique<World>(kSeed);
    scenes_ = std::make_unique<SceneLoader>(*world_, DefaultContentRoot());
    world_->SetSceneSource(scenes_.get());
    world().SetService(&settings);
    world().SetService(&coins);
    Start(std::string(R"([{"Level": "Levels/Level0", "Objective": "x", )") + c.targets + "}]", {{"A"}});
    // Comparing as std::string compares the characters, not the pointers. An empty `shown` equals
    // none of the three paths, so all three panels must then be hidden.
    for (const char* p : {"UI/Kills", "UI/Eats", "UI/Target"}) EXPECT_EQ(Shown(p), std::string(c.shown) == p) << p;
  }
}

TEST_F(QuestFlow, AllZeroTargetsCompleteOnePointFivePlusThreeSecondsAfterStart) {
  const int64_t before = coins.GetFunds("coins");
  // The second quest keeps the first from being the last one, which would open the end panel and
  // pay a fixed 1000 instead.
  Start(R"([{"Level": "Levels/Level0", "Objective": "x"}, {"Level": "Levels/Level1", "Objective": "y"}])", {{}, {}});
  // With nothing to reach, the quest counts as complete as soon as it starts. The success panel is
  // due 1.5 + 3 = 4.5 seconds later, so the checks at 4.4 and 4.6 seconds bracket it.
  EXPECT_TRUE(quest->temp);
  StepSeconds(4.4);
  EXPECT_FALSE(Shown("UI/Success"));
  StepSeconds(0.2);
  EXPECT_TRUE(Shown("UI/Success"));
  EXPECT_GE(quest->currentScore, 100);
  EXPECT_LT(quest->currentScore, 300);
  EXPECT_EQ(coins.GetFunds("coins"), before + quest->currentScore);
  EXPECT_EQ(TextAt("UI/Success/Score"), std::to_string(quest->currentScore));
}

TEST_F(QuestFlow, TheLastQuestPaysAThousandAndShowsTheEndPanel) {
  Start(R"([{"Level": "Levels/Level0", "Objective": "x"}])", {{}});
  StepSeconds(4.6);
  EXPECT_TRUE(Shown("UI/End"));
  EXPECT_FALSE(Shown("UI/Success"));
  EXPECT_EQ(quest->currentScore, 1000);
  EXPECT_EQ(coins.GetFunds("coins"), 1000);
}

TEST_F(QuestFlow, KillsCountThroughTheDeathStepAndCompleteTheQuest) {
  // Three enemies for a target of two: completion must come from the count, not from an empty
  // level.
  Start(R"([{"Level": "Levels/Level0", "Objective": "x", "KillsInLevel": 2}, {"Objective": "next"}])", {{"A", "B", "C"}});
  EXPECT_EQ(TextAt("UI/Kills/Count"), "0 - 2");
  // No frame is stepped between the damage and the checks, so the kill has to reach the counter
  // and its text within the OnDamage call.
  FindAny("Levels/Level0/A")->GetComponent<StatusC>()->OnDamage(1000, Elementala::Normal);
  EXPECT_EQ(quest->enemyDead, 1);
  EXPECT_EQ(TextAt("UI/Kills/Count"), "1 - 2");
  EXPECT_FALSE(quest->temp);
  FindAny("Levels/Level0/B")->GetComponent<StatusC>()->OnDamage(1000, Elementala::Normal);
  EXPECT_TRUE(quest->temp);
  EXPECT_GE(quest->currentScore, 150) << "each kill pays 75 to 149";
  StepSeconds(4.6);
  EXPECT_TRUE(Shown("UI/Success"));
}

TEST_F(QuestFlow, BothTargetsShowCheckpointsButNeedBoth) {
  Start(R"([{"Level": "Levels/Level0", "Objective": "x", "ObjectsDestroyInLevel": 2, "CheckPointsInLevel": 1}, {}])", {{}, {}});
  EXPECT_EQ(TextAt("UI/Target/Count"), "0 - 1");
  // The counters are set by hand, so CheckQuestProgress must be called for the text and the
  // completion test to catch up.
  quest->checkPoints = 1;
  quest->CheckQuestProgress();
  EXPECT_EQ(TextAt("UI/Target/Count"), "1 - 1");
  EXPECT_FALSE(quest->temp) << "the objects are not destroyed yet";
  quest->objectDestroyed = 2;
  quest->CheckQuestProgress();
  EXPECT_TRUE(quest->temp);
}

TEST_F(QuestFlow, CountdownFailsWithLessThanOneSecondLeftAndOffersTime) {
  Start(R"([{"Level": "Levels/Level0", "Objective": "x", "KillsInLevel": 1, "TimeToComplete": 3}, {}])", {{"A"}, {}});
  EXPECT_EQ(TextAt("UI/Time/Count"), "00:03");
  StepSeconds(1.5);
  // 3 - 1.5 leaves 1.5 seconds, shown as "00:01".
  EXPECT_EQ(TextAt("UI/Time/Count"), "00:01");
  EXPECT_FALSE(Shown("UI/ResetTime"));
  StepSeconds(0.6);  // 0.9 s left: floor is 0, the quest fails at once
  EXPECT_TRUE(Shown("UI/ResetTime"));
  EXPECT_FALSE(Shown("UI/Revive"));
  // The spaces set this apart from TimeText, which would give "00:00": failing writes its own text
  // and also sets the remaining 0.9 seconds to 0.
  EXPECT_EQ(TextAt("UI/Time/Count"), "00 : 00");
  EXPECT_FLOAT_EQ(quest->timeLeft, 0);
  EXPECT_EQ(FindAny("Player")->tag(), "Untagged");

  // Declining the extra time confirms the failure and pays the run's score.
  quest->currentScore = 42;
  // The first failure only made the offer; this second call is what confirms it.
  quest->QuestFail();
  EXPECT_TRUE(Shown("UI/Failure"));
  EXPECT_TRUE(quest->Failed);
  EXPECT_EQ(TextAt("UI/Failure/Score"), "42");
  EXPECT_EQ(coins.GetFunds("coins"), 42);
  // A failed quest cannot complete any more.
  quest->enemyDead = 1;
  // One kill meets the target of 1, so only the confirmed failure keeps `temp` false.
  quest->CheckQuestProgress();
  EXPECT_FALSE(quest->temp);
}

TEST_F(QuestFlow, DeathWithTimeLeftOffersARevive) {
  // Sixty seconds leave plenty on the clock after ten frames, which is what selects the revive
  // offer over extra time.
  Start(R"([{"Level": "Levels/Level0", "Objective": "x", "KillsInLevel": 1, "TimeToComplete": 60}, {}])", {{"A"}, {}});
  Step(10);
  FindAny("Player")->GetComponent<StatusC>()->OnDamage(100000, Elementala::Normal);  // the player's death step calls QuestFail
  EXPECT_TRUE(Shown("UI/Revive"));
  EXPECT_FALSE(Shown("UI/ResetTime"));
  EXPECT_FALSE(quest->Failed);
  quest->currentScore = 7;
  quest->QuestFail();  // declined
  EXPECT_TRUE(Shown("UI/Failure"));
  EXPECT_FALSE(Shown("UI/Revive"));
  EXPECT_TRUE(quest->Failed);
  EXPECT_EQ(coins.GetFunds("coins"), 7);
}

TEST_F(QuestFlow, ALevelOutsideTheTablePlaysTheFirstQuest) {
  Settings::Of(world()).Set(keys::Tutorial, 1);
  // Levels count from 1, so 0 would mean index -1; the controller warns and falls back to index 0.
  Settings::Of(world()).Set(keys::CurrentLevel, 0);  // nothing chosen yet
  LoadQuestScene(R"([{"Level": "Levels/Level0", "Objective": "first"}])", {{}});
  EXPECT_EQ(quest->currentQuest, 0);
  EXPECT_TRUE(logs.Contains("is not in the quest table", LogLevel::Warning));
  FinishBriefing();
  EXPECT_EQ(TextAt("UI/Instruction/Briefing"), "first");
}

TEST_F(QuestFlow, WithoutTheTutorialDoneTheTutorialPanelShowsAndNoQuestLoads) {
  Settings::Of(world()).Set(keys::CurrentLevel, 1);
  LoadQuestScene(R"([{"Level": "Levels/Level0", "Objective": "x"}])", {{}});
  Step(5);
  EXPECT_TRUE(Shown("UI/Tutorial"));
  EXPECT_FALSE(Shown("UI/Instruction"));
  // This quest has no targets and would complete at once if it were loaded, so a false `temp`
  // shows that the tutorial holds progress back.
  quest->CheckQuestProgress();
  EXPECT_FALSE(quest->temp) << "no progress while the tutorial shows";
}

TEST_F(QuestFlow, TheQuestsAttackBonusOutlastsTheStatusStartUp) {
  // The briefing grants quest index + 3 before the status's own start-up recalculation runs; the
  // recalculation must keep it. Health grows by 5 per quest index.
  std::string quests = "[";
  for (int i = 0; i < 5; ++i) quests += std::string(i ? "," : "") + R"({"Level": "Levels/Level)" + std::to_string(i) + R"(", "Objective": "x"})";
  LoadQuestLevel(quests + "]", {{}, {}, {}, {}, {}}, 5);
  ASSERT_EQ(quest->currentQuest, 4);
  StatusC& player = *FindAny("Player")->GetComponent<StatusC>();
  // Set before the start-up has run, so the recalculation picks it up: the quest bonus is 4 + 3 =
  // 7 and the total 2 + 7 = 9.
  player.atk = 2;
  Step(2);  // the status's start-up has run
  EXPECT_EQ(player.questAtk, 7);
  EXPECT_EQ(player.addAtk, 2 + 7);
  EXPECT_EQ(player.maxHealth, 100 + 5 * 4);
  player.buffAtk = 4;  // a later recalculation keeps it too
  player.CalculateStatus();
  EXPECT_EQ(player.addAtk, 2 + 4 + 7);
}

TEST_F(QuestFlow, GainExpOnlyCountsInFreeMode) {
  Start(R"([{"Level": "Levels/Level0", "Objective": "x", "KillsInLevel": 5}])", {{}});
  StatusC* player = FindAny("Player")->GetComponent<StatusC>();
  const int before = player->exp;
  quest->GainExp(50);
  EXPECT_EQ(player->exp, before);
}

// The controller is the world's quest progress: the layers below reach it through the port's one
// slot, and QuestManager::ins answers only while that slot holds a QuestManager.
TEST_F(QuestFixture, TheControllerPublishesItselfAsTheWorldsQuestProgress) {
  auto* quest = Make("Quest Controller")->AddComponent<QuestManager>();
  EXPECT_EQ(QuestProgress::Of(world()), quest);
  EXPECT_EQ(QuestManager::ins(world()), quest);
  // The newest progress component takes the slot. The first controller still exists, yet ins now
  // returns null, so its callers must be ready for that.
  auto* standIn = Make("Stand-in")->AddComponent<FakeQuestProgress>();
  EXPECT_EQ(QuestProgress::Of(world()), standIn);
  EXPECT_EQ(QuestManager::ins(world()), nullptr);
}

// The player's trigger handler hands out its close-up camera and pop-up template through its role.
TEST_F(QuestFixture, TheTriggerHandlerIsFoundByItsRole) {
  GameObject* closeUp = Make("Close-up");
  auto* handler = Make("Player")->AddComponent<GamePlay>();
  handler->OtherCam = closeUp;
  handler->PopUpsPrefab = TemplateRef{"popups", scenes().AddTemplateFromString("popups", R"({"object": {"name": "PopUps"}})")};
  // The lookup is by the base role, which GamePlay implements, so callers need not know the
  // concrete type.
  auto* role = world().FindObjectOfType<PlayerQuestTrigger>();
  ASSERT_EQ(role, handler);
  EXPECT_EQ(role->CloseUpCamera().Get(), closeUp);
  EXPECT_EQ(role->ExperiencePopUp(), handler->PopUpsPrefab.prototype);
  // Needed beside the equality above, which would also hold if both sides were null.
  EXPECT_NE(role->ExperiencePopUp(), nullptr);
}

}  // namespace
}  // namespace tf::game::test
