// Rigid bodies: gravity, the kinematic switch, forces and torques, kinematic moves, scene fields.

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "tests/support/world_fixture.h"

namespace tf::test {
namespace {

// Checks rigid body motion by placing box bodies in a small world, stepping it at a fixed frame
// time and comparing position, rotation and velocity with worked-out values. MakeBody supplies the
// bodies except in the scene-file test, which reads its objects from JSON. A test changes fields
// or calls AddForce, AddTorque or MovePosition, and the result is read after a later Step.
class Bodies : public WorldFixture {
 protected:
  Rigidbody* MakeBody(const char* name, const Vec3& at, bool kinematic) {
    GameObject* o = Make(name);
    o->transform().SetPosition(at);
    o->AddComponent<BoxCollider>();
    auto* rb = o->AddComponent<Rigidbody>();
    rb->isKinematic = kinematic;
    return rb;
  }
};

TEST_F(Bodies, KinematicPropMadeDynamicFalls) {
  Rigidbody* rb = MakeBody("Prop", {0, 10, 0}, true);
  // Stepping as a kinematic body leaves it at rest at y = 10, the known start of the fall below.
  Step(30);
  EXPECT_FLOAT_EQ(rb->transform().position().y, 10.0f) << "a kinematic body ignores gravity";
  rb->isKinematic = false;
  const int steps = 60;
  Step(steps);
  // Free fall from rest: y = y0 - g t^2 / 2, within the first-order error of the fixed step.
  const float g = 9.81f, dt = kFrameTime, t = steps * dt;
  EXPECT_NEAR(rb->velocity().y, -g * t, 1e-3f);
  // A step that updates velocity before position falls g * dt^2 * n(n+1)/2 in n steps, which is
  // 0.5 * g * dt * t further than the ideal curve. The tolerance is that excess plus a little
  // rounding.
  EXPECT_NEAR(rb->transform().position().y, 10.0f - 0.5f * g * t * t, 0.5f * g * dt * t + 1e-3f);
  EXPECT_LT(rb->transform().position().y, 10.0f - 0.5f * g * t * t + 1e-3f);
}

TEST_F(Bodies, GravitySwitch) {
  Rigidbody* rb = MakeBody("Balloon", {0, 0, 0}, false);
  rb->useGravity = false;
  Step(30);
  EXPECT_FLOAT_EQ(rb->transform().position().y, 0.0f);
  rb->useGravity = true;
  Step(2);
  EXPECT_LT(rb->velocity().y, 0.0f);
}

TEST_F(Bodies, ForceModes) {
  struct Case {
    ForceMode mode;
    float expectedVx;  // after one step, mass 2, vector (4, 0, 0)
  };
  const float dt = kFrameTime;
  // Force is divided by mass and scaled by the step (4 / 2 * dt), Acceleration leaves out the
  // mass, Impulse leaves out dt (4 / 2 = 2) and VelocityChange leaves out both.
  for (const Case c : {Case{ForceMode::Force, 4 / 2.0f * dt}, Case{ForceMode::Acceleration, 4 * dt},
                       Case{ForceMode::Impulse, 2}, Case{ForceMode::VelocityChange, 4}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Rigidbody* rb = MakeBody("Body", {0, 0, 0}, false);
    rb->useGravity = false;
    rb->mass = 2;
    Step();
    rb->AddForce({4, 0, 0}, c.mode);
    Step();
    EXPECT_NEAR(rb->velocity().x, c.expectedVx, 1e-4f);
    // The next pass puts its body at the same origin, where a leftover box would overlap it and
    // disturb the velocity.
    world().DestroyImmediate(&rb->gameObject());
  }
}

TEST_F(Bodies, TorqueTurnsUnlessRotationIsFrozen) {
  for (bool frozen : {false, true}) {
    SCOPED_TRACE(frozen);
    Rigidbody* rb = MakeBody("Spinner", {0, 0, 0}, false);
    rb->useGravity = false;
    rb->freezeRotation = frozen;
    Step();
    rb->AddTorque({0, 5, 0}, ForceMode::Impulse);
    Step(10);
    if (frozen) {
      EXPECT_NEAR(glm::length(rb->angularVelocity()), 0.0f, 1e-6f);
      // The body starts unrotated, so its angle from the w = 1 quaternion is how far it has
      // turned.
      EXPECT_NEAR(math::Angle(rb->transform().rotation(), Quat(1, 0, 0, 0)), 0.0f, 1e-3f);
    } else {
      EXPECT_GT(rb->angularVelocity().y, 1.0f);
      EXPECT_GT(math::Angle(rb->transform().rotation(), Quat(1, 0, 0, 0)), 1.0f);
    }
    world().DestroyImmediate(&rb->gameObject());
  }
}

TEST_F(Bodies, KinematicMovePositionPushesADynamicBody) {
  Rigidbody* pusher = MakeBody("Pusher", {-2, 0, 0}, true);
  Rigidbody* ball = MakeBody("Ball", {0, 0, 0}, false);
  ball->useGravity = false;
  Step();
  pusher->MovePosition({-1.5f, 0, 0});
  Step();
  EXPECT_FLOAT_EQ(pusher->transform().position().x, -1.5f);
  for (int i = 0; i < 20; ++i) {
    // The target is built from the present position, so Step has to run before the next request.
    // Twenty moves of 0.05 carry the pusher from -1.5 to about -0.5.
    pusher->MovePosition(pusher->transform().position() + Vec3(0.05f, 0, 0));
    Step();
  }
  EXPECT_GT(ball->transform().position().x, 0.2f) << "the moving kinematic body shoved the ball";
  EXPECT_GT(ball->velocity().x, 0.0f);
}

TEST_F(Bodies, LoadedFromASceneFile) {
  LoadJson(R"({"objects": [
    {"name": "Crate", "position": [0, 3, 0], "components": [
      {"type": "BoxCollider", "size": [2, 1, 1], "center": [0, 0.5, 0]},
      {"type": "Rigidbody", "mass": 5, "isKinematic": true, "freezeRotation": true}]},
    {"name": "Pill", "components": [{"type": "CapsuleCollider", "radius": 0.25, "height": 3, "direction": "Z",
                                      "isTrigger": true}]}
  ]})");
  ASSERT_EQ(logs.Count(LogLevel::Error), 0) << logs.Lines().front().text;
  GameObject* crate = world().Find("Crate");
  auto* rb = crate->GetComponent<Rigidbody>();
  EXPECT_FLOAT_EQ(rb->mass, 5);
  EXPECT_TRUE(rb->isKinematic);
  ASSERT_NE(rb->bodyCollider(), nullptr);
  EXPECT_TRUE(rb->bodyCollider()->InSimulation());
  Vec3 mn, mx;
  rb->bodyCollider()->GetBounds(mn, mx);
  EXPECT_NEAR(mn.x, -1, 0.05f);
  // Top face: position 3 + centre 0.5 + half of height 1 = 4.
  EXPECT_NEAR(mx.y, 4, 0.05f) << "centre offset applied";
  auto* pill = world().Find("Pill")->GetComponent<CapsuleCollider>();
  EXPECT_TRUE(pill->isTrigger);
  EXPECT_EQ(pill->direction, CapsuleDirection::Z);
  pill->GetBounds(mn, mx);
  // Height includes the round caps, so the pill spans 3 along z and 2 * 0.25 = 0.5 along x.
  EXPECT_NEAR(mx.z - mn.z, 3, 0.05f);
  EXPECT_NEAR(mx.x - mn.x, 0.5f, 0.05f);
}

}  // namespace
}  // namespace tf::test
