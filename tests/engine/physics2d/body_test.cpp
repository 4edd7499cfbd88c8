// Bodies: gravity, kinematic switching, moves, rotation, solid contacts and the transform sync.

#include <gmock/gmock.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "tests/engine/physics2d/physics2d_fixture.h"

namespace tf::test {
namespace {

using ::testing::ElementsAre;
using Type = RigidbodyType2D;

struct GravityCase {
  float scale;
};

class GravityScale : public Physics2DTest, public ::testing::WithParamInterface<GravityCase> {};

// One second of fall with semi-implicit Euler at 60 steps: v = g t, y = g dt^2 (1 + ... + 60).
TEST_P(GravityScale, DynamicBodyFallsByItsScale) {
  const float s = GetParam().scale;
  GameObject* box = Box("Box", {0, 10}, {1, 1}, false, Type::Dynamic);
  box->GetComponent<Rigidbody2D>()->gravityScale = s;
  Step(60);
  const float dt = kFrameTime;
  const float expectedDrop = 9.81f * s * dt * dt * (60.0f * 61.0f / 2.0f);
  auto* rb = box->GetComponent<Rigidbody2D>();
  EXPECT_NEAR(rb->velocity().y, -9.81f * s, 1e-3f);
  EXPECT_NEAR(box->transform().position().y, 10 - expectedDrop, 1e-3f);
  EXPECT_FLOAT_EQ(box->transform().position().x, 0);
  EXPECT_NEAR(rb->position().y, box->transform().position().y, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Scales, GravityScale, ::testing::Values(GravityCase{0}, GravityCase{1}, GravityCase{2}));

TEST_F(Physics2DTest, KinematicBodyMadeDynamicFalls) {
  GameObject* prop = Box("Prop", {0, 5}, {1, 1}, false, Type::Kinematic);
  auto* rb = prop->GetComponent<Rigidbody2D>();
  rb->gravityScale = 1;
  Step(10);
  EXPECT_FLOAT_EQ(prop->transform().position().y, 5);
  rb->SetIsKinematic(false);
  Step(10);
  EXPECT_LT(prop->transform().position().y, 4.9f);
}

TEST_F(Physics2DTest, FreezeRotationKeepsASpunBodyStraight) {
  GameObject* a = Box("A", {0, 0}, {1, 1}, false, Type::Dynamic);
  GameObject* b = Box("B", {5, 0}, {1, 1}, false, Type::Dynamic);
  b->GetComponent<Rigidbody2D>()->freezeRotation = true;
  Step();
  a->GetComponent<Rigidbody2D>()->SetAngularVelocity(90);
  b->GetComponent<Rigidbody2D>()->SetAngularVelocity(90);
  Step(30);
  EXPECT_NEAR(a->GetComponent<Rigidbody2D>()->rotation(), 45, 1.0f);
  // Positive degrees turn +x towards +y in the transform as well.
  const Vec3 x = a->transform().rotation() * Vec3(1, 0, 0);
  EXPECT_NEAR(std::atan2(x.y, x.x) * math::kRad2Deg, 45, 1.0f);
  EXPECT_NEAR(b->GetComponent<Rigidbody2D>()->rotation(), 0, 1e-4f);
  EXPECT_NEAR(math::Angle(b->transform().rotation(), Quat(1, 0, 0, 0)), 0, 1e-3f);
}

TEST_F(Physics2DTest, MovePositionLandsOnTheTargetInOneStepAndPushes) {
  GameObject* pusher = Box("Pusher", {0, 0}, {1, 1}, false, Type::Kinematic);
  GameObject* crate = Box("Crate", {1.2f, 0}, {1, 1}, false, Type::Dynamic);
  auto* rb = pusher->GetComponent<Rigidbody2D>();
  Step();
  for (int i = 1; i <= 10; ++i) {
    rb->MovePosition(Vec2(0.1f * i, 0));
    Step();
  }
  EXPECT_NEAR(pusher->transform().position().x, 1.0f, 1e-4f);
  EXPECT_NEAR(rb->velocity().x, 0, 1e-6f);  // the move's velocity lasts one step
  EXPECT_GT(crate->transform().position().x, 1.2f);
}

TEST_F(Physics2DTest, KinematicBodyFollowsItsTransformIncludingRotation) {
  GameObject* tool = Box("Tool", {0, 0}, {2, 0.2f}, false, Type::Kinematic);
  Step();
  tool->transform().SetPositionAndRotation(Vec3(3, 4, 7), math::AngleAxis(90, Vec3(0, 0, 1)));
  // The point (3, 4.9) lies on the bar only once it stands upright.
  EXPECT_EQ(physics().OverlapPoint({3, 4.9f}), tool->GetComponent<BoxCollider2D>());
  Step();
  EXPECT_NEAR(tool->GetComponent<Rigidbody2D>()->position().x, 3, 1e-5f);
  EXPECT_NEAR(tool->GetComponent<Rigidbody2D>()->rotation(), 90, 1e-3f);
  EXPECT_FLOAT_EQ(tool->transform().position().z, 7);  // z is the game's, never touched
}

// A box dropped on the ground: one enter with the impact speed and an upward normal, then stays,
// then an exit when the game lifts it away.
TEST_F(Physics2DTest, FallingBoxCollidesWithTheGround) {
  GameObject* ground = Box("Ground", {0, -0.5f}, {10, 1}, false);
  GameObject* box = Box("Box", {0, 2}, {1, 1}, false, Type::Dynamic);
  box->GetComponent<Rigidbody2D>()->gravityScale = 1;
  EventJournal2D* boxLog = Journal(box);
  EventJournal2D* groundLog = Journal(ground);
  StepSeconds(1.5);
  ASSERT_GE(boxLog->collisions.size(), 2u);
  EXPECT_EQ(boxLog->events.front(), "CollisionEnter:Ground");
  EXPECT_EQ(boxLog->Count("CollisionEnter"), 1);
  EXPECT_EQ(boxLog->Count("CollisionStay"), static_cast<int>(boxLog->events.size()) - 1);
  const Collision2D& hit = boxLog->collisions.front();
  EXPECT_EQ(hit.collider, ground->GetComponent<BoxCollider2D>());
  EXPECT_EQ(hit.otherCollider, box->GetComponent<BoxCollider2D>());
  EXPECT_EQ(hit.rigidbody, nullptr);
  // Falling 1.5 units: about 5.4 units per second at impact, seen as the ground rising.
  EXPECT_GT(hit.relativeVelocity.y, 5.0f);
  ASSERT_EQ(hit.contactCount, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(hit.contacts[i].normal.y, 1, 1e-4f);
    EXPECT_NEAR(hit.contacts[i].point.y, 0, 0.05f);
  }
  const Collision2D& seenByGround = groundLog->collisions.front();
  EXPECT_EQ(seenByGround.gameObject, box);
  EXPECT_NEAR(seenByGround.contacts[0].normal.y, -1, 1e-4f);
  EXPECT_LT(seenByGround.relativeVelocity.y, -5.0f);
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f);  // resting on top

  MoveTo(box, {0, 5});
  Step();
  EXPECT_EQ(boxLog->events.back(), "CollisionExit:Ground");
  EXPECT_EQ(groundLog->events.back(), "CollisionExit:Box");
}

TEST_F(Physics2DTest, ColliderAddedAfterTheBodyRidesOnIt) {
  GameObject* tool = Make("Tool");
  auto* rb = tool->AddComponent<Rigidbody2D>();
  rb->gravityScale = 0;
  auto* box = tool->AddComponent<BoxCollider2D>();
  EXPECT_EQ(box->attachedRigidbody(), rb);
  // Removing the body makes the collider static in place.
  world().DestroyImmediate(rb);
  Step();
  EXPECT_EQ(box->attachedRigidbody(), nullptr);
  EXPECT_TRUE(box->IsSimulated());
  EXPECT_EQ(physics().OverlapPoint({0.4f, 0.4f}), box);
}

}  // namespace
}  // namespace tf::test
