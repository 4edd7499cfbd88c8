// Free mode in the gameplay scene: the start at the free-mode area, the skin's bonus, the
// statistics the player's health-bar panel loads (first visit, and after a level-up in an earlier
// visit), the start button's companion and objective, and the quest's hidden level and
// experience bar.

#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "engine/pointer_routing/pointer_routing.h"
#include "game/combat/attack_trigger.h"
#include "game/combat/bullet_status.h"
#include "game/combat/health_bar_c.h"
#include "game/creatures/ai_friend.h"
#include "tests/game/quest/quest_fixture.h"

namespace tf::game::test {
namespace {

// The player shark's own attack in the gameplay scene.
constexpr int32_t kSharkAttack = 12;

class FreeMode : public QuestFixture {
 public:
  FreeMode() {
    scenes().LoadSceneList();
    InstallPointerRouting(world());
    Settings::Of(world()).Set(keys::Tutorial, 1);
    Settings::Of(world()).Set(keys::CurrentLevel, 1);
    Settings::Of(world()).Set(keys::FreeMode, 1);
  }
  /// Enters the gameplay scene and lets the first frame's start steps run.
  void Enter() {
    ASSERT_TRUE(world().LoadSceneNow("GamePlay"));
    quest = QuestManager::ins(world());
    ASSERT_NE(quest, nullptr);
    Step(2);
  }
  StatusC& Player() { return *FindAny("Player")->GetComponent<StatusC>(); }
  HealthBarC& Bars() { return *FindAny("Status Overlay")->GetComponent<HealthBarC>(); }
};

TEST_F(FreeMode, TheFirstEntryStartsAtTheAreaWithTheDefaultFiguresAndTheSkinsAttack) {
  for (int skin : {0, 1, 2}) {
    SCOPED_TRACE(skin);
    Settings::Of(world()).Set(keys::SetTexture, skin);
    Enter();
    EXPECT_TRUE(quest->isFreeModeActive);
    EXPECT_TRUE(Shown("HUD/InstructionPanel"));
    EXPECT_EQ(TextAt("HUD/InstructionPanel/Briefing"), "Hunt and kill enemies to save your territory.");
    EXPECT_FALSE(Shown("HUD/QuestPanel"));
    const Transform& start = FindAny("Free Mode")->transform();
    EXPECT_NEAR(glm::length(FindAny("Player")->transform().position() - start.position()), 0, 0.5f);
    EXPECT_FALSE(Shown("Free Mode")) << "its creatures wait for the start button";

    // The stored statistics replace the skin's mana; the skin's attack stays.
    const StatusC& s = Player();
    EXPECT_EQ(s.level, 1);
    EXPECT_EQ(s.maxHealth, 100);
    EXPECT_EQ(s.health, 100);
    EXPECT_EQ(s.maxMana, 75);
    EXPECT_FLOAT_EQ(s.mana, 75);
    EXPECT_EQ(s.exp, 0);
    EXPECT_EQ(s.maxExp, 100);
    EXPECT_EQ(s.questAtk, 5 * skin);
    EXPECT_EQ(s.addAtk, kSharkAttack + 5 * skin);
    EXPECT_TRUE(Bars().showLevel) << "free mode shows the level and the experience bar";
  }
}

TEST_F(FreeMode, StartBringsTheAreaTheCompanionAndTheObjectiveWithoutCountersOrTime) {
  Enter();
  quest->StartGame();
  EXPECT_TRUE(Shown("Free Mode"));
  EXPECT_TRUE(Shown("HUD/QuestPanel"));
  EXPECT_EQ(TextAt("HUD/QuestPanel/Objective"), "Hunt, Eat & Kill & Increase your Level.");
  GameObject* companion = FindAny("Free Mode/Companion");
  ASSERT_NE(companion, nullptr);
  ASSERT_FALSE(quest->Friends.empty());
  EXPECT_EQ(quest->Friends[0].Get(), companion);
  EXPECT_TRUE(companion->activeInHierarchy());
  EXPECT_NEAR(glm::length(companion->transform().position() - FindAny("Player")->transform().position()), 0, 0.01f)
      << "the companion joins at its master's side";
  for (const char* counter : {"HUD/KillsPanel", "HUD/EatsPanel", "HUD/TargetPanel", "HUD/TimePanel"})
    EXPECT_FALSE(Shown(counter)) << counter;
  EXPECT_TRUE(Shown("HUD/GameButtons"));
  EXPECT_TRUE(quest->OkPressed);
  EXPECT_EQ(FindAny("Player")->tag(), "Player");

  // A kill pays and gives experience; nothing completes.
  const int32_t scoreBefore = quest->currentScore;
  GameObject* prey = nullptr;
  for (GameObject* o : FindAny("Free Mode")->transform().children())
    if (o->CompareTag("Enemy")) prey = o;
  ASSERT_NE(prey, nullptr);
  prey->GetComponent<StatusC>()->OnDamage(100000, Elementala::Normal);
  EXPECT_GT(quest->currentScore, scoreBefore);
  EXPECT_TRUE(Player().exp >= 40 || Player().level > 1) << "kills give 40 to 119 experience";
  StepSeconds(6);
  EXPECT_FALSE(quest->temp);
  EXPECT_FALSE(Shown("HUD/SuccessPanel"));
}

// Free mode lends the third skill slot to summoning: the dolphin serves the player and goes for
// the area's enemies with bites on the player's side; leaving the area gives the slot back.
TEST_F(FreeMode, TheAreaBringsTheSummoningSkillAndTheAllyFights) {
  Enter();
  auto* attack = FindAny("Player")->GetComponentInChildren<AttackTriggerC>(true);
  ASSERT_NE(attack, nullptr);
  const std::string own = attack->skill[2].skillName;
  EXPECT_NE(own, "Summon");
  quest->StartGame();
  ASSERT_EQ(attack->skill[2].skillName, "Summon");

  attack->skillEquip = 2;
  attack->StartRoutine(attack->MagicSkill(2));
  for (int i = 0; i < 120 && !attack->pet; ++i) Step();
  ASSERT_TRUE(attack->pet);
  GameObject* pet = attack->pet.Get();
  const auto* ai = pet->GetComponent<AIfriendC>();
  ASSERT_NE(ai, nullptr);
  EXPECT_EQ(ai->master.Get(), FindAny("Player"));
  EXPECT_EQ(pet->tag(), "Ally");

  bool bit = false;
  for (int i = 0; i < 60 * 20 && !bit; ++i) {
    Step();
    for (BulletStatusC* c : world().FindObjectsOfType<BulletStatusC>())
      bit = bit || (c->shooter.Get() == pet && c->shooterTag == "Player");
  }
  EXPECT_TRUE(bit) << "the ally bites an enemy of the area";
  EXPECT_TRUE(ai->followTarget && ai->followTarget->CompareTag("Enemy"));

  FindAny("Free Mode")->SetActive(false);
  EXPECT_EQ(attack->skill[2].skillName, own);
}

TEST_F(FreeMode, ALevelUpInAnEarlierVisitStartsTheNextVisitAtThatLevel) {
  Enter();
  quest->StartGame();
  quest->GainExp(100);  // exactly one bar
  Step(1);
  ASSERT_EQ(Player().level, 2);

  Enter();  // the next visit
  const StatusC& s = Player();
  EXPECT_EQ(s.level, 2);
  EXPECT_EQ(s.maxHealth, 105);
  EXPECT_EQ(s.health, 105);
  EXPECT_EQ(s.maxMana, 80);
  EXPECT_FLOAT_EQ(s.mana, 80);
  EXPECT_EQ(s.exp, 0);
  EXPECT_EQ(s.maxExp, 225);
}

TEST_F(FreeMode, AQuestHidesTheLevelAndExperienceBarAndKeepsItsScaledHealth) {
  Settings::Of(world()).Set(keys::FreeMode, 0);
  Settings::Of(world()).Set(keys::CurrentLevel, 3);  // quest index 2: 5 × 2 more health
  Settings::Of(world()).Set(keys::HP, 300);           // free mode's figures play no part
  Enter();
  EXPECT_FALSE(quest->isFreeModeActive);
  EXPECT_FALSE(Bars().showLevel);
  EXPECT_EQ(Player().maxHealth, 110);
  EXPECT_EQ(Player().health, 110);
  EXPECT_EQ(Player().level, 1);
}

TEST_F(FreeMode, ADeathOffersAReviveAndKeepsTheStatistics) {
  Enter();
  quest->StartGame();
  Player().maxHealth = 130;  // as grown in this visit
  Player().OnDamage(100000, Elementala::Normal);
  EXPECT_TRUE(Shown("HUD/RevivePanel"));
  EXPECT_FALSE(Shown("HUD/ResetTimePanel"));
  EXPECT_EQ(Settings::Of(world()).Get(keys::HP), 130) << "the statistics are kept";
}

}  // namespace
}  // namespace tf::game::test
