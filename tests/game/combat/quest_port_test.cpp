// The character status and the damage carrier report to the quest through its port alone: a
// recording stand-in takes the controller's place, and no QuestManager is in the world.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/combat/bullet_status.h"
#include "game/combat/status.h"
#include "game/creatures/follow_player.h"
#include "game/creatures/vehicle_health.h"
#include "packages/camerashake/camera_shake.h"
#include "tests/game/combat/hit_fixture.h"
#include "tests/game/util/fake_quest_progress.h"

namespace tf::game {
namespace {

using Calls = std::vector<std::string>;

// Puts a recorder in the world as the quest port, lets an enemy, a player or a building take
// damage or die, and compares the recorded calls with an exact list, so a missing, extra or
// misplaced call fails. The recorder belongs to the world: after ResetWorld() a new one has to be
// made and `quest` pointed at it.
class QuestPortTest : public test::HitFixture {
 protected:
  void SetUp() override { quest = Make("Stand-in")->AddComponent<FakeQuestProgress>(); }

  FakeQuestProgress* quest = nullptr;
};

TEST_F(QuestPortTest, AnEnemysDeathReportsKillScoreExperienceAndProgressInThatOrder) {
  StatusC* enemy = Character("Orca", "Enemy", 10);
  Step();
  enemy->OnDamage(50, Elementala::Normal);
  EXPECT_EQ(quest->calls, (Calls{"CountKill Orca", "AddScore", "GainExp", "CheckQuestProgress"}));
  // The rewards vary within a range, so only the bounds are checked: score 75 up to but not
  // including 150, experience 40 up to but not including 120.
  EXPECT_GE(quest->score, 75);
  EXPECT_LT(quest->score, 150);
  EXPECT_GE(quest->exp, 40);
  EXPECT_LT(quest->exp, 120);
  EXPECT_FALSE(enemy->enabled());
  EXPECT_FALSE(logs.Contains("without a quest controller"));
}

TEST_F(QuestPortTest, ACountedKillInTheCaptiveQuestSetsTheCaptiveFollowing) {
  struct Case {
    int32_t quest;
    bool counted;
    bool follows;
  };
  // The captive follows only if both conditions hold: quest 7 is running and the port counted the
  // kill. Each of the other rows breaks one of them.
  const Case cases[] = {{7, true, true}, {7, false, false}, {6, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("quest " + std::to_string(c.quest) + (c.counted ? ", counted" : ", not counted"));
    ResetWorld();
    quest = Make("Stand-in")->AddComponent<FakeQuestProgress>();
    quest->running = c.quest;
    quest->killsCount = c.counted;
    // Eight entries make index 7, the captive quest's level, valid.
    quest->content.resize(8);
    GameObject* level = Make("Captive quest");
    auto* captive = Make("Captive", level)->AddComponent<FollowPlayer>();
    // Switched off first, so that being enabled afterwards can only come from the kill.
    captive->SetEnabled(false);
    quest->content[7] = level;
    StatusC* spider = Character("Spider", "Enemy", 10);
    Step();
    spider->Death();
    EXPECT_EQ(captive->enabled(), c.follows);
  }
}

TEST_F(QuestPortTest, ThePlayersDeathLocksPauseAndFailsOnlyARunningQuest) {
  for (bool completed : {false, true}) {
    SCOPED_TRACE(completed ? "completed" : "running");
    quest->completed = completed;
    // Both rounds share one world and one recorder, so the first round's calls have to be dropped.
    quest->calls.clear();
    StatusC* player = Character("Hero", "Player", 10);
    Step();
    player->Death();
    const Calls expected = completed ? Calls{"DisablePauseButton"} : Calls{"DisablePauseButton", "QuestFail"};
    EXPECT_EQ(quest->calls, expected);
  }
}

TEST_F(QuestPortTest, AHitBuildingPaysItsDamageAndShakesTheCameraThePortHandsOut) {
  GameObject* camera = Make("Camera");
  auto* shake = camera->AddComponent<CameraShake>();
  quest->camera = camera;
  GameObject* hut = Structure("Hut", "Building");
  auto* health = hut->AddComponent<VehicleHealth>();
  health->Health = 1000;
  BulletStatusC* carrier = Carrier();
  carrier->damage = 30;
  // With 30 and 31 as bounds the hit is expected to be exactly 30, which fixes both the health,
  // 1000 - 30 = 970, and the score.
  carrier->damageMax = 31;
  Step();
  EXPECT_EQ(health->Health, 970);
  EXPECT_EQ(quest->calls, Calls{"AddScore"});
  EXPECT_EQ(quest->score, 30);
  EXPECT_TRUE(shake->isShaking());
}

TEST_F(QuestPortTest, AControllerRemovedMidQuestIsNoLongerTold) {
  StatusC* enemy = Character("Orca", "Enemy", 10);
  Step();
  world().Destroy(&quest->gameObject());
  // Lets the removal take effect before the port is looked up again; `quest` must not be used from
  // here on.
  Step();
  EXPECT_EQ(QuestProgress::Of(world()), nullptr);
  enemy->Death();
  EXPECT_TRUE(logs.Contains("died without a quest controller"));
}

}  // namespace
}  // namespace tf::game
