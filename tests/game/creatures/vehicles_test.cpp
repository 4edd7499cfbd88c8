// Ambient roaming (walkers, swimmers, vehicles), routes on waypoints, the hammerhead's key driver,
// and the generated vehicles and building wrecked in small test worlds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "game/creatures/ai_set.h"
#include "game/creatures/follow_player.h"
#include "game/creatures/global_condition.h"
#include "game/creatures/hammerhead.h"
#include "game/creatures/my_patrolling_ai_script.h"
#include "game/creatures/vehicle_health.h"
#include "game/creatures/vehicle_movement.h"
#include "game/quest/quest_manager.h"
#include "game/util/destroy_object.h"
#include "tests/support/world_fixture.h"

namespace tf::game {
namespace {

// Euler pitch as a signed angle (the transform reports [0, 360)).
float SignedPitch(const Transform& t) {
  const float x = t.eulerAngles().x;
  return x > 180 ? x - 360 : x;
}

class RoamingTest : public test::WorldFixture {
 protected:
  MyPatrollingAIScript* Roamer(const std::string& name, const std::string& tag) {
    GameObject* o = Make(name);
    o->SetTag(tag);
    auto* r = o->AddComponent<MyPatrollingAIScript>();
    r->idleDuration = 100;  // stays idle unless something turns it
    return r;
  }
};

TEST_F(RoamingTest, WalkersTakeANewPitchAtEveryTurnWhileSwimmersAndVehiclesKeepTheirs) {
  struct Case {
    const char* name;
    const char* tag;
    bool keepsPitch;
  };
  const Case cases[] = {{"Beach Walker", "Untagged", false},
                        {"Reef Swimmer 2", "Untagged", true},
                        {"Harbour Car", "Vehicle", true},
                        {"Crab", "Enemy", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorld();
    MyPatrollingAIScript* r = Roamer(c.name, c.tag);
    r->transform().SetEulerAngles({10, 0, 5});
    Step();
    std::set<int> pitches;
    for (int turn = 0; turn < 60; ++turn) {
      r->RandomTurning();
      const float pitch = SignedPitch(r->transform());
      EXPECT_NEAR(r->transform().eulerAngles().z, 5, 0.01f);  // the roll is kept either way
      if (c.keepsPitch) {
        EXPECT_NEAR(pitch, 10, 0.01f);
      } else {
        EXPECT_GE(pitch, -35.01f);
        EXPECT_LE(pitch, 34.01f);
        EXPECT_NEAR(pitch, std::round(pitch), 0.01f);  // whole degrees
      }
      pitches.insert(static_cast<int>(std::lround(pitch)));
      EXPECT_EQ(r->state(), MyPatrollingAIScript::kMoving);
    }
    if (!c.keepsPitch) {
      EXPECT_GT(pitches.size(), 20u);  // really drawn, not one fixed value
    }
  }
}

// A real physics contact: a roaming body dropped onto a slab. The ground (named "Terrain", on
// layer 0) never turns it; the same slab on another layer, or any other object, does.
TEST_F(RoamingTest, ContactTurnsAwayFromAnythingButTheTerrainOnLayerZero) {
  struct Case {
    const char* ground;
    int layer;
    bool turns;
  };
  const Case cases[] = {{"Terrain", 0, false}, {"City Terrain 3", 0, false}, {"Terrain", 4, true}, {"Quay Wall", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ground) + " on layer " + std::to_string(c.layer));
    ResetWorld();
    GameObject* slab = Make(c.ground);
    slab->SetLayer(c.layer);
    slab->AddComponent<BoxCollider>()->size = {20, 1, 20};
    MyPatrollingAIScript* r = Roamer("Walker", "Untagged");
    r->transform().SetPosition({0, 1.2f, 0});
    r->gameObject().AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    r->gameObject().AddComponent<Rigidbody>();
    StepSeconds(1.0);
    EXPECT_LT(r->transform().position().y, 1.0f);  // it has landed
    EXPECT_EQ(r->state() == MyPatrollingAIScript::kMoving, c.turns);
  }
}

// Moving goes through the character controller, else the physics body, else nowhere; a frozen
// creature idles and holds still.
TEST_F(RoamingTest, MovesForwardAtItsSpeedThroughItsBodyAndStopsWhenFrozen) {
  enum class Body { Controller, Rigidbody, None };
  struct Case {
    const char* label;
    Body body;
    float expected;  // metres covered in one second at speed 4
  };
  const Case cases[] = {{"controller", Body::Controller, 4}, {"kinematic body", Body::Rigidbody, 4}, {"neither", Body::None, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ResetWorld();
    MyPatrollingAIScript* r = Roamer("Harbour Boat", "Vehicle");
    r->moveDuration = 10;
    if (c.body == Body::Controller) r->gameObject().AddComponent<CharacterController>();
    if (c.body == Body::Rigidbody) {
      // Physics steps slower than frames: a frame without a step must not lose its move.
      world().time().SetFixedDeltaTime(0.02f);
      r->gameObject().AddComponent<BoxCollider>();
      auto* rb = r->gameObject().AddComponent<Rigidbody>();
      rb->isKinematic = true;
      rb->useGravity = false;
    }
    Step();
    r->RandomTurning();
    const Vec3 from = r->transform().position();
    const Vec3 heading = r->transform().forward();
    StepSeconds(1.0);
    const Vec3 moved = r->transform().position() - from;
    EXPECT_NEAR(glm::dot(moved, heading), c.expected, 0.15f);
    EXPECT_NEAR(glm::length(moved - heading * glm::dot(moved, heading)), 0, 0.01f);

    r->freeze = true;
    Step(2);
    const Vec3 held = r->transform().position();
    StepSeconds(0.5);
    EXPECT_EQ(r->state(), MyPatrollingAIScript::kIdle);
    EXPECT_NEAR(glm::length(r->transform().position() - held), 0, 1e-4f);
  }
}

TEST_F(RoamingTest, IdlesMovesAndIdlesAgainOnItsDurationsAndTheWalkParameterFollows) {
  MyPatrollingAIScript* r = Roamer("Walker", "Untagged");
  r->idleDuration = 0.5f;
  r->moveDuration = 1;
  r->isMecanim = true;
  r->gameObject().SetActive(false);  // the machine is built from its fields when it wakes
  auto* machine = r->gameObject().AddComponent<Animator>();
  machine->parameters = {{"walk", AnimatorParameterType::Bool, 0}};
  r->gameObject().SetActive(true);
  StepSeconds(0.4);
  EXPECT_EQ(r->state(), MyPatrollingAIScript::kIdle);
  StepSeconds(0.2);
  EXPECT_EQ(r->state(), MyPatrollingAIScript::kMoving);
  EXPECT_TRUE(machine->GetBool("walk"));
  StepSeconds(1.0);
  EXPECT_EQ(r->state(), MyPatrollingAIScript::kIdle);
  EXPECT_FALSE(machine->GetBool("walk"));

  // The world-wide freeze holds it idle too.
  GlobalConditionC::Globals(world()).freezeAll = true;
  StepSeconds(2.0);
  EXPECT_EQ(r->state(), MyPatrollingAIScript::kIdle);
  GlobalConditionC::Globals(world()).freezeAll = false;
}

class RouteTest : public test::WorldFixture {
 protected:
  VehicleMovement* Car(const std::vector<Vec3>& points) {
    GameObject* car = Make("Car");
    car->SetTag("Vehicle");
    auto* route = car->AddComponent<VehicleMovement>();
    for (size_t i = 0; i < points.size(); ++i) {
      GameObject* p = Make("Waypoint " + std::to_string(i));
      p->transform().SetPosition(points[i]);
      route->wayPoints.push_back(ObjectRef(p));
    }
    return route;
  }
};

// Driven by its own roaming, a car reaches each waypoint, turns to the next, and after the last
// one stops steering and stops testing arrivals.
TEST_F(RouteTest, ACarDrivesItsWaypointsAndStopsSteeringAfterTheLast) {
  const std::vector<Vec3> points{{0, 0, 0}, {0, 0, 8}, {8, 0, 8}, {8, 0, 0}};
  VehicleMovement* route = Car(points);
  route->transform().SetPosition({30, 0, 30});
  route->gameObject().AddComponent<BoxCollider>();
  auto* body = route->gameObject().AddComponent<Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;
  auto* roaming = route->gameObject().AddComponent<MyPatrollingAIScript>();
  roaming->idleDuration = 0;
  roaming->moveDuration = 1000;
  Step();
  EXPECT_NEAR(glm::length(route->transform().position() - points[0]), 0, 1e-4f);  // placed on the first
  EXPECT_EQ(route->step(), 1);
  EXPECT_TRUE(route->driving());

  std::vector<int> reached;
  int last = route->step();
  for (int frame = 0; frame < 60 * 10 && route->driving(); ++frame) {
    Step();
    if (route->step() != last) reached.push_back(last);
    last = route->step();
  }
  EXPECT_EQ(reached, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(route->driving());
  EXPECT_NEAR(glm::length(route->transform().position() - points[3]), 0, 0.2f);
  EXPECT_EQ(route->body(), body);
  EXPECT_TRUE(logs.Contains("moving"));
  EXPECT_TRUE(logs.Contains("function"));

  // Past the end the car roams freely; a waypoint moved onto it changes nothing any more.
  const Quat heading = route->transform().rotation();
  logs.Clear();
  route->wayPoints[3]->transform().SetPosition(route->transform().position());
  Step(3);
  EXPECT_EQ(route->step(), 4);
  EXPECT_FALSE(logs.Contains("moving"));
  EXPECT_FALSE(logs.Contains("function"));
  EXPECT_NEAR(glm::dot(heading, route->transform().rotation()) * glm::dot(heading, route->transform().rotation()), 1, 1e-4f);
}

TEST_F(RouteTest, EmptyAndSingleWaypointRoutes) {
  VehicleMovement* none = Car({});
  none->transform().SetPosition({5, 0, 5});
  Step(3);
  EXPECT_FALSE(none->driving());
  EXPECT_NEAR(glm::length(none->transform().position() - Vec3(5, 0, 5)), 0, 1e-5f);

  ResetWorld();
  VehicleMovement* one = Car({{2, 0, 3}});
  Step(3);
  EXPECT_NEAR(glm::length(one->transform().position() - Vec3(2, 0, 3)), 0, 1e-5f);
  EXPECT_EQ(one->step(), 1);
  EXPECT_FALSE(logs.Contains("moving"));  // nothing left to approach
}

// Keys 1 to 7 set the machine's bools; turns, the attack and death settle after their clip.
TEST(HammerheadKeys, EachKeySetsItsBoolsAndTheTimedMovesSettle) {
  struct Case {
    Key key;
    std::vector<std::string> on, off;
    double settleAfter;  // 0: nothing settles
    std::vector<std::string> settledOn, settledOff;
  };
  const std::vector<std::string> all{"idle", "swim", "turnright", "turnleft", "swimfast", "attack", "die", "idle2"};
  const Case cases[] = {
      {Key::Alpha1, {"idle"}, {"swim"}, 0, {}, {}},
      {Key::Alpha2, {"swim"}, {"idle", "turnright", "turnleft", "swimfast"}, 0, {}, {}},
      {Key::Alpha3, {"turnright"}, {"swim", "swimfast"}, 1.4, {"swim"}, {"turnright", "turnleft", "swimfast", "attack"}},
      {Key::Alpha4, {"turnleft"}, {"swim", "swimfast"}, 1.4, {"swim"}, {"turnright", "turnleft", "swimfast", "attack"}},
      {Key::Alpha5, {"swimfast"}, {"swim", "turnright", "turnleft"}, 0, {}, {}},
      {Key::Alpha6, {"attack"}, {"swim", "swimfast"}, 1.2, {"swim"}, {"attack", "turnright", "turnleft", "swimfast"}},
      {Key::Alpha7, {"die"}, {"swim", "idle"}, 2.1, {"idle2"}, {"die", "idle"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(KeyName(c.key));
    World world(test::WorldFixture::kSeed);
    GameObject* shark = world.CreateObject("Hammerhead", nullptr);
    shark->SetActive(false);
    auto* machine = shark->AddComponent<Animator>();
    for (const std::string& n : all) machine->parameters.push_back({n, AnimatorParameterType::Bool, 0});
    shark->AddComponent<Hammerhead>();
    shark->SetActive(true);
    // Every bool starts opposite to what the key sets, so each write shows.
    world.Step(test::WorldFixture::kFrameTime);
    for (const std::string& n : c.on) machine->SetBool(n, false);
    for (const std::string& n : c.off) machine->SetBool(n, true);
    InputSystem& input = InputSystem::Of(world);
    input.PressKey(c.key);
    world.Step(test::WorldFixture::kFrameTime);
    input.ReleaseKey(c.key);
    for (const std::string& n : c.on) EXPECT_TRUE(machine->GetBool(n)) << n;
    for (const std::string& n : c.off) EXPECT_FALSE(machine->GetBool(n)) << n;
    if (c.settleAfter == 0) continue;
    // Not yet settled a little before the clip's end; settled just after.
    const int before = static_cast<int>((c.settleAfter - 0.1) / test::WorldFixture::kFrameTime);
    for (int i = 0; i < before; ++i) world.Step(test::WorldFixture::kFrameTime);
    for (const std::string& n : c.settledOn) EXPECT_EQ(machine->GetBool(n), std::find(c.on.begin(), c.on.end(), n) != c.on.end()) << n;
    for (int i = 0; i < 12; ++i) world.Step(test::WorldFixture::kFrameTime);
    for (const std::string& n : c.settledOn) EXPECT_TRUE(machine->GetBool(n)) << n;
    for (const std::string& n : c.settledOff) EXPECT_FALSE(machine->GetBool(n)) << n;
  }
}

}  // namespace
}  // namespace tf::game
