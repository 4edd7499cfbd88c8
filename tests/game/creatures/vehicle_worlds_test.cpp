// The generated car, boat, jet ski and wreckable building in small test worlds: a car driving its
// route, buildings freeing the companions of the two rescue quests, a boat whose marker is
// switched off in the jet-ski quest, and a wreck that a second CheckHealth leaves as it is.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/transform.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "game/creatures/follow_player.h"
#include "game/creatures/my_patrolling_ai_script.h"
#include "game/creatures/vehicle_health.h"
#include "game/creatures/vehicle_movement.h"
#include "game/quest/quest_manager.h"
#include "game/util/destroy_object.h"
#include "packages/fracture/fracture_debris.h"
#include "tests/support/world_fixture.h"

namespace tf::game {
namespace {

// A quest controller over twenty quests whose level 5 holds a waiting companion first.
const char* kQuestWorld = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera"},
  {"name": "Levels", "children": [
    {"name": "Level5", "children": [
      {"name": "Trapped Turtle", "tag": "Friend", "components": [
        {"type": "CharacterController", "enabled": false}, {"type": "FollowPlayer", "enabled": false}]}]}]},
  {"name": "Quest Controller", "components": [{"type": "QuestManager", "Quest": [
    {}, {}, {}, {}, {}, {"Level": "Levels/Level5", "ObjectsDestroyInLevel": 4}, {}, {}, {}, {}, {}, {},
    {"ObjectsDestroyInLevel": 3}, {}, {}, {}, {}, {"ObjectsDestroyInLevel": 2}, {}, {}]}]}
]})";

class VehicleWorldTest : public test::WorldFixture {
 protected:
  void Build(int32_t questIndex) {
    LoadJson(kQuestWorld);
    quest = QuestManager::ins(world());
    ASSERT_NE(quest, nullptr);
    quest->isFreeModeActive = false;
    quest->currentQuest = questIndex;
  }
  GameObject* Spawn(const char* templ, const std::string& name, const Vec3& at) {
    GameObject* prototype = scenes().Template(world(), templ);
    EXPECT_NE(prototype, nullptr) << templ;
    GameObject* o = world().Instantiate(*prototype, at, Quat(1, 0, 0, 0));
    o->SetName(name);
    return o;
  }
  static GameObject* Waiting(const std::string& name, GameObject* parent, World& w) {
    GameObject* c = w.CreateObject(name, parent);
    c->SetTag("Friend");
    c->AddComponent<CharacterController>()->SetEnabled(false);
    c->AddComponent<FollowPlayer>()->SetEnabled(false);
    return c;
  }
  static bool Awake(const GameObject& c) {
    return c.GetComponent<CharacterController>()->enabled() && c.GetComponent<FollowPlayer>()->enabled();
  }
  static void Wreck(GameObject& target) {
    auto* h = target.GetComponent<VehicleHealth>();
    h->Health = 0;
    h->CheckHealth();
  }

  QuestManager* quest = nullptr;
};

TEST_F(VehicleWorldTest, TheGeneratedCarDrivesTheRouteItIsGiven) {
  Build(0);
  const Vec3 points[] = {{0, 0, 0}, {0, 0, 12}, {12, 0, 12}};
  GameObject* car = Spawn("vehicle_car", "Harbour Car 1", {40, 0, 40});
  auto* route = car->GetComponent<VehicleMovement>();
  ASSERT_NE(route, nullptr);
  for (const Vec3& p : points) {
    GameObject* w = Make("Waypoint");
    w->transform().SetPosition(p);
    route->wayPoints.push_back(ObjectRef(w));
  }
  ASSERT_TRUE(car->CompareTag("Vehicle"));
  const double start = world().time().time();
  for (int frame = 0; frame < 60 * 10 && (frame == 0 || route->driving()); ++frame) Step();
  EXPECT_FALSE(route->driving());
  EXPECT_NEAR(glm::length(car->transform().position() - points[2]), 0, 0.3f);
  // Half a second's pause on the spot, then 24 units at the car's 6 per second.
  EXPECT_NEAR(world().time().time() - start, 4.5, 0.15);
}

// Quest 5: the companion waiting first in quest 5's level wakes, and so does one caged in the
// building, which leaves it. Quest 17: the building's own first child wakes. Elsewhere a marked
// building pays but counts nothing.
TEST_F(VehicleWorldTest, BuildingsFreeTheCompanionsOfTheRescueQuests) {
  struct Case {
    int32_t quest;
    int counted;
    bool levelCompanionWakes, cagedWakes, cagedLeaves;
  };
  for (const Case c : {Case{5, 1, true, true, true}, Case{17, 1, false, true, false}, Case{2, 0, false, false, false}}) {
    SCOPED_TRACE("quest " + std::to_string(c.quest));
    ResetWorld();
    Build(c.quest);
    GameObject* building = Spawn("building_wreckable", "Warehouse", {0, 0, 20});
    ASSERT_TRUE(building->CompareTag("Building"));
    // The caged companion goes first, before the template's own children, as a rescue level holds it.
    GameObject* model = world().Find("Warehouse/Model");
    GameObject* marker = world().Find("Warehouse/Marker");
    ASSERT_TRUE(model && marker);
    model->transform().SetParent(nullptr);
    marker->transform().SetParent(nullptr);
    GameObject* caged = Waiting("Caged Seal", building, world());
    model->transform().SetParent(building, false);
    marker->transform().SetParent(building, false);
    GameObject* levelCompanion = world().Find("Levels/Level5/Trapped Turtle");
    ASSERT_NE(levelCompanion, nullptr);
    ObjectRef markerRef(marker);
    Step();
    const int32_t score = quest->currentScore;
    Wreck(*building);
    EXPECT_EQ(quest->objectDestroyed, c.counted);
    EXPECT_EQ(quest->currentScore - score, 100);  // the template's reward
    EXPECT_FALSE(building->GetComponent<BoxCollider>()->enabled());
    EXPECT_EQ(Awake(*levelCompanion), c.levelCompanionWakes);
    EXPECT_EQ(Awake(*caged), c.cagedWakes);
    EXPECT_EQ(caged->transform().parent() == nullptr, c.cagedLeaves);
    Step();
    EXPECT_EQ(static_cast<bool>(markerRef), c.counted == 0);  // a counted marker is removed
  }
}

// In the jet-ski quest a boat whose marker is off counts nothing, a jet ski counts by its name, a
// marked boat by its marker. Every wreck stops roaming, shakes loose its removal and pays 100;
// boats break into pieces.
TEST_F(VehicleWorldTest, InTheJetSkiQuestOnlyMarkedVehiclesAndJetSkisCount) {
  struct Case {
    const char* templ;
    const char* name;
    bool markerOff;
    int counted;
    bool breaks;
  };
  const Case cases[] = {{"vehicle_boat", "Fishing Boat 1", true, 0, true},
                        {"vehicle_boat", "Fishing Boat 2", false, 1, true},
                        {"vehicle_jet_ski", "Jet_Ski 1", false, 1, false},
                        {"vehicle_car", "Harbour Car", true, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorld();
    Build(12);
    GameObject* v = Spawn(c.templ, c.name, {0, 0, 10});
    if (c.markerOff) v->transform().Find("Marker")->SetActive(false);
    ObjectRef vehicle(v);
    Step();
    Wreck(*v);
    EXPECT_EQ(quest->objectDestroyed, c.counted);
    EXPECT_EQ(quest->currentScore, 100);
    EXPECT_FALSE(v->GetComponent<MyPatrollingAIScript>()->enabled());
    EXPECT_TRUE(v->GetComponent<DestroyObjectC>()->enabled());
    EXPECT_EQ(!world().FindObjectsOfType<FractureDebris>().empty(), c.breaks);

    // A second CheckHealth, even after more damage, changes nothing.
    v->GetComponent<VehicleHealth>()->Health = -40;
    v->GetComponent<VehicleHealth>()->CheckHealth();
    EXPECT_EQ(quest->objectDestroyed, c.counted);
    EXPECT_EQ(quest->currentScore, 100);
    StepSeconds(2.2);
    EXPECT_FALSE(vehicle);  // its delayed removal ran
  }
}

}  // namespace
}  // namespace tf::game
