// Wrecked vehicles and buildings report to the quest through its port alone: a recording
// stand-in takes the controller's place, and no QuestManager is in the world.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/character_controller.h"
#include "engine/physics/primitive_colliders.h"
#include "game/creatures/follow_player.h"
#include "game/creatures/vehicle_health.h"
#include "packages/camerashake/camera_shake.h"
#include "tests/game/util/fake_quest_progress.h"
#include "tests/support/world_fixture.h"

namespace tf::game {
namespace {

using Calls = std::vector<std::string>;

class StructureQuestPortTest : public test::WorldFixture {
 protected:
  void SetUp() override { Fresh(); }
  void Fresh() {
    ResetWorld();
    quest = Make("Stand-in")->AddComponent<FakeQuestProgress>();
    quest->content.resize(20);
  }
  VehicleHealth* Target(const std::string& name, const std::string& tag, bool marked) {
    GameObject* o = Make(name);
    o->SetTag(tag);
    o->AddComponent<BoxCollider>();
    auto* h = o->AddComponent<VehicleHealth>();
    h->Health = 10;
    h->RewardPoints = 300;
    // The marker object is what makes a target count for a running quest regardless of its name.
    if (marked) h->PointingTarget = Make(name + " marker");
    return h;
  }
  // Skips the damage path: health is set to zero and the check is called directly, so the recorded
  // calls come from the destruction alone.
  static void Wreck(VehicleHealth& h) {
    h.Health = 0;
    h.CheckHealth();
  }

  FakeQuestProgress* quest = nullptr;
};

TEST_F(StructureQuestPortTest, AVehicleCountsWhenMarkedOrAJetSkiOfAJetSkiQuest) {
  struct Case {
    const char* name;
    bool marked;
    int32_t quest;
    bool counted;
  };
  // Unmarked jet skis count in quests 12 and 19 but not in 11, and an unmarked car does not count.
  const Case cases[] = {
      {"Car", true, 0, true},          {"Car", false, 0, false},        {"Jet_Ski 2", false, 12, true},
      {"Jet_Ski 2", false, 19, true},  {"Jet_Ski 2", false, 11, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.marked ? " marked" : "") + " in quest " + std::to_string(c.quest));
    Fresh();
    quest->running = c.quest;
    GameObject* camera = Make("Camera");
    auto* shake = camera->AddComponent<CameraShake>();
    quest->camera = camera;
    VehicleHealth* h = Target(c.name, "Vehicle", c.marked);
    Step();
    Wreck(*h);
    const Calls paid{"AddScore", "GainExp", "CheckQuestProgress"};
    Calls expected = paid;
    // CountDestroyed has to come before the payment and the progress check; the comparison is
    // sensitive to order.
    if (c.counted) expected.insert(expected.begin(), "CountDestroyed");
    EXPECT_EQ(quest->calls, expected);
    // The vehicle pays 100 although RewardPoints is 300; the building tests below expect the full
    // 300.
    EXPECT_EQ(quest->score, 100);
    EXPECT_TRUE(shake->isShaking());
  }
}

TEST_F(StructureQuestPortTest, AMarkedBuildingOfTheCompanionQuestFreesTheCompanionOfItsQuestContent) {
  quest->running = 5;
  GameObject* level = Make("Companion quest");
  quest->content[5] = level;
  // The companion hangs under the content of quest 5, which is where the building is expected to
  // look for it.
  GameObject* companion = Make("Companion", level);
  auto* body = companion->AddComponent<CharacterController>();
  auto* follow = companion->AddComponent<FollowPlayer>();
  body->SetEnabled(false);
  follow->SetEnabled(false);
  VehicleHealth* h = Target("Cage", "Building", true);
  Step();
  Wreck(*h);
  // A building reports experience before score, the reverse of a vehicle.
  EXPECT_EQ(quest->calls, (Calls{"CountDestroyed", "GainExp", "AddScore", "CheckQuestProgress"}));
  EXPECT_EQ(quest->score, 300);
  EXPECT_EQ(quest->exp, 50);
  EXPECT_TRUE(body->enabled());
  EXPECT_TRUE(follow->enabled());
}

TEST_F(StructureQuestPortTest, ACompanionQuestMissingFromTheTableIsLoggedAndStillPays) {
  quest->running = 5;
  // Five entries end at index 4, so looking up quest 5 falls just outside the table.
  quest->content.resize(5);  // no entry 5
  VehicleHealth* h = Target("Cage", "Building", true);
  Step();
  Wreck(*h);
  EXPECT_TRUE(logs.Contains("the quest table has no entry 5"));
  EXPECT_EQ(quest->score, 300);
}

}  // namespace
}  // namespace tf::game
