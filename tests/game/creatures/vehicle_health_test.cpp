// Destroying vehicles and buildings: once only, the counting for the running quest, the score
// and the companion of the two rescue quests.

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/primitive_colliders.h"
#include "game/creatures/ai_set.h"
#include "game/creatures/follow_player.h"
#include "game/creatures/patrolling_ai.h"
#include "game/creatures/my_patrolling_ai_script.h"
#include "game/creatures/vehicle_health.h"
#include "game/quest/quest_manager.h"
#include "game/util/destroy_object.h"
#include "packages/camerashake/camera_shake.h"
#include "packages/fracture/fracture_debris.h"
#include "tests/support/world_fixture.h"

namespace tf::game {

namespace {

// Builds the small world that the destruction tests share: a main camera with a shake component, a
// quest manager and, through Target, one thing to destroy. The tests run a Step before lowering
// Health, then call CheckHealth by hand, so its immediate effects can be checked without a further
// frame.
class VehicleHealthTest : public test::WorldFixture {
 protected:
  void SetUp() override {
    camera = Make("Camera");
    camera->SetTag("MainCamera");
    shake = camera->AddComponent<CameraShake>();
    quest = Make("Quest")->AddComponent<QuestManager>();
    // Twenty entries give indices 0 to 19, which covers the highest quest number used below, 19.
    quest->Quest.resize(20);
    quest->isFreeModeActive = false;
  }
  // Health is 10 and RewardPoints 300 for each target, so a score of 300 shows that the reward was
  // paid, while 100 shows a fixed payment. Only a marked target is given a PointingTarget here,
  // and for vehicles that decides whether the kill counts outside the jet ski quests.
  VehicleHealth* Target(const std::string& name, const std::string& tag, bool marked) {
    GameObject* o = Make(name);
    o->SetTag(tag);
    o->AddComponent<BoxCollider>();
    auto* h = o->AddComponent<VehicleHealth>();
    h->Health = 10;
    h->RewardPoints = 300;
    if (marked) h->PointingTarget = Make(name + " marker");
    return h;
  }

  GameObject* camera = nullptr;
  CameraShake* shake = nullptr;
  QuestManager* quest = nullptr;
};

TEST_F(VehicleHealthTest, NothingHappensWhileHealthIsLeft) {
  VehicleHealth* h = Target("Car", "Vehicle", true);
  Step();
  EXPECT_EQ(h->maxHealth(), 10);
  h->Health = 1;
  h->CheckHealth();
  EXPECT_FALSE(h->destroyed());
  EXPECT_EQ(quest->currentScore, 0);
}

// The removal component starts disabled, so finding it enabled proves that CheckHealth switched it
// on. The references to rider and marker are taken beforehand so that they can still be tested
// once the objects are gone.
TEST_F(VehicleHealthTest, MarkedVehicleCountsOnceAndPays100) {
  VehicleHealth* h = Target("Car", "Vehicle", true);
  auto* removal = h->gameObject().AddComponent<DestroyObjectC>();
  removal->SetEnabled(false);
  removal->duration = 5;
  GameObject* rider = Make("Rider", &h->gameObject());
  rider->AddComponent<AIsetC>();
  ObjectRef riderRef(rider), marker(h->PointingTarget);
  Step();
  h->Health = 0;
  h->CheckHealth();
  // A repeated call with Health still at 0 must add nothing: the count stays at 1 and the score at
  // 100, not 2 and 200.
  h->CheckHealth();
  EXPECT_EQ(quest->objectDestroyed, 1);
  EXPECT_EQ(quest->currentScore, 100);
  EXPECT_TRUE(removal->enabled());
  EXPECT_TRUE(shake->isShaking());
  // Rider and marker are checked only after another step, unlike the count and score, which must
  // be right as soon as CheckHealth returns.
  Step();
  EXPECT_FALSE(marker);
  EXPECT_FALSE(riderRef);
}

TEST_F(VehicleHealthTest, UnmarkedJetSkiCountsOnlyInItsQuests) {
  struct Case {
    int quest;
    const char* name;
    int counted;
  };
  // Quest 12 with "Jet_Ski 1" shows that a numbered name still matches; the last two rows each
  // break one condition, first the name, then the quest.
  const Case cases[] = {{12, "Jet_Ski 1", 1}, {19, "Jet_Ski", 1}, {12, "Boat", 0}, {3, "Jet_Ski", 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    quest->currentQuest = k.quest;
    // All four cases share one quest manager, so the count would otherwise carry over from the row
    // before.
    quest->objectDestroyed = 0;
    VehicleHealth* h = Target(k.name, "Vehicle", false);
    Step();
    // Health below zero has to destroy the target just as exactly zero does.
    h->Health = -5;
    h->CheckHealth();
    EXPECT_EQ(quest->objectDestroyed, k.counted);
  }
}

TEST_F(VehicleHealthTest, DestroyedBoatBreaksIntoPieces) {
  VehicleHealth* h = Target("Speed Boat", "Vehicle", false);
  Step();
  h->Health = 0;
  h->CheckHealth();
  // The search covers the whole world, so the figure of 8 relies on this boat being the only thing
  // destroyed in the test.
  EXPECT_EQ(world().FindObjectsOfType<FractureDebris>().size(), 8u);
}

TEST_F(VehicleHealthTest, BuildingPaysItsRewardAndDropsItsCollider) {
  quest->currentQuest = 2;
  VehicleHealth* h = Target("Tower", "Building", true);
  Step();
  h->Health = 0;
  h->CheckHealth();
  EXPECT_EQ(quest->currentScore, 300);
  EXPECT_EQ(quest->objectDestroyed, 0);  // only the two rescue quests count buildings
  EXPECT_FALSE(h->GetComponent<BoxCollider>()->enabled());
}

TEST_F(VehicleHealthTest, RescueQuestBuildingFreesItsFirstChild) {
  quest->currentQuest = 17;
  VehicleHealth* h = Target("Cage", "Building", true);
  GameObject* captive = Make("Captive", &h->gameObject());
  auto* controller = captive->AddComponent<CharacterController>();
  // Disabled first, so that the later check can pass only if the destruction enables it.
  controller->SetEnabled(false);
  ObjectRef marker(h->PointingTarget);
  Step();
  h->Health = 0;
  h->CheckHealth();
  EXPECT_EQ(quest->objectDestroyed, 1);
  EXPECT_TRUE(controller->enabled());
  Step();
  EXPECT_FALSE(marker);
}

TEST_F(VehicleHealthTest, AWreckedVehicleStopsRoamingAndPatrolling) {
  VehicleHealth* h = Target("Car", "Vehicle", false);
  auto* wander = h->gameObject().AddComponent<MyPatrollingAIScript>();
  auto* patrol = h->gameObject().AddComponent<PatrollingAiC>();
  Step();
  // Without this check, components that were already off would let the two final expectations pass
  // for nothing.
  ASSERT_TRUE(wander->enabled() && patrol->enabled());
  h->Health = 0;
  h->CheckHealth();
  EXPECT_FALSE(wander->enabled());
  EXPECT_FALSE(patrol->enabled());
}

TEST_F(VehicleHealthTest, ABuildingStartsItsAnimatorAndARescueWakesTheCompanionsFollower) {
  struct Case {
    int quest;
    bool childFollows;  // the companion is the building's child (else the quest level's first)
  };
  for (const Case k : {Case{17, true}, Case{5, false}}) {
    SCOPED_TRACE(k.quest);
    ResetWorld();
    // The fixture's pointers must be set anew for the fresh world, and the new quest manager lets
    // each case expect a count of 1.
    SetUp();
    quest->currentQuest = k.quest;
    VehicleHealth* h = Target("Cage", "Building", true);
    auto* animator = h->gameObject().AddComponent<Animator>();
    animator->SetEnabled(false);
    GameObject* level = Make("Level");
    // The level is assigned in both cases, but in quest 17 it has no child, so there the follower
    // can be reached only through the building.
    quest->Quest[5].Level = level;
    GameObject* companion = Make("Companion", k.childFollows ? &h->gameObject() : level);
    auto* follow = companion->AddComponent<FollowPlayer>();
    follow->SetEnabled(false);
    Step();
    h->Health = 0;
    h->CheckHealth();
    EXPECT_TRUE(animator->enabled());
    EXPECT_TRUE(follow->enabled());
    EXPECT_EQ(quest->objectDestroyed, 1);
  }
}

// Even with a marker and a 300 point reward, an unrecognised tag yields neither score nor count,
// though destroyed() still turns true.
TEST_F(VehicleHealthTest, OtherTagsMarkThemselvesAndReportNothing) {
  VehicleHealth* h = Target("Rock", "Untagged", true);
  Step();
  h->Health = 0;
  h->CheckHealth();
  EXPECT_TRUE(h->destroyed());
  EXPECT_EQ(quest->currentScore, 0);
  EXPECT_EQ(quest->objectDestroyed, 0);
}

}  // namespace
}  // namespace tf::game
