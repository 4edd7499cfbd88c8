// Contact enter/stay/exit between solid colliders, and who reports at all.

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "tests/engine/physics/physics_recorder.h"

namespace tf::test {
namespace {

// Scene helpers for the contact tests. There is no SetUp, so each test builds just the objects it
// needs and puts recorders on those whose events it reads.
class Contacts : public WorldFixture {
 protected:
  GameObject* MakeGround() {
    GameObject* g = Make("Ground");
    g->transform().SetPosition({0, -0.5f, 0});
    g->AddComponent<BoxCollider>()->size = Vec3(20, 1, 20);
    return g;
  }
  // Without `body` the box is a plain static collider and `kinematic` has no effect.
  GameObject* MakeBox(const char* name, const Vec3& at, bool body, bool kinematic = false) {
    GameObject* b = Make(name);
    b->transform().SetPosition(at);
    b->AddComponent<BoxCollider>();
    if (body) b->AddComponent<Rigidbody>()->isKinematic = kinematic;
    return b;
  }
};

TEST_F(Contacts, FallingBoxTouchesGroundBothWays) {
  auto* groundRec = MakeGround()->AddComponent<PhysicsRecorder>();
  GameObject* box = MakeBox("Box", {0, 2, 0}, true);
  auto* boxRec = box->AddComponent<PhysicsRecorder>();
  // Stops at the first collision, so the front entry is the landing. The limit of 120 steps turns
  // a box that never lands into a failure instead of an endless loop.
  for (int i = 0; i < 120 && boxRec->collisions.empty(); ++i) Step();
  ASSERT_FALSE(boxRec->collisions.empty()) << "the box never landed";
  // This refers into the recorder's vector, which may reallocate on the next event, so it is used
  // only before the world steps again.
  const Collision& hit = boxRec->collisions.front();
  EXPECT_EQ(boxRec->events.front(), "CollisionEnter Ground");
  EXPECT_EQ(hit.gameObject->name(), "Ground");
  ASSERT_GT(hit.contactCount, 0);
  EXPECT_GT(hit.GetContact(0).normal.y, 0.99f) << "the normal points at the receiver (up, at the box)";
  EXPECT_NEAR(hit.GetContact(0).point.y, 0.0f, 0.05f);
  // The velocity is the other object's relative to the receiver: a still ground minus a falling
  // box gives a positive y.
  EXPECT_GT(hit.relativeVelocity.y, 1.0f) << "the ground comes up at the falling box";
  ASSERT_FALSE(groundRec->collisions.empty());
  EXPECT_LT(groundRec->collisions.front().GetContact(0).normal.y, -0.99f);
  EXPECT_EQ(groundRec->collisions.front().rigidbody, box->GetComponent<Rigidbody>());

  StepSeconds(1);
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f) << "the pose was written back to the transform";
  EXPECT_EQ(boxRec->events, (std::vector<std::string>{"CollisionEnter Ground", "CollisionStay* Ground"}));
  // Both exits are expected straight away, with no step between the disabling and the checks.
  box->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(groundRec->events.back(), "CollisionExit Box");
  EXPECT_EQ(boxRec->events.back(), "CollisionExit Ground");
}

TEST_F(Contacts, OnlyPairsWithADynamicBodyReport) {
  // Overlapping statics, a kinematic body in a static wall, two kinematic bodies: all quiet.
  auto* a = MakeBox("A", {0, 0, 0}, false)->AddComponent<PhysicsRecorder>();
  MakeBox("B", {0.5f, 0, 0}, false);
  auto* k = MakeBox("K", {0, 0.5f, 0}, true, true)->AddComponent<PhysicsRecorder>();
  MakeBox("K2", {0.6f, 0.5f, 0}, true, true);
  Step(5);
  EXPECT_TRUE(a->events.empty()) << Join(a->events);
  EXPECT_TRUE(k->events.empty()) << Join(k->events);
  // A dynamic body dropped onto the kinematic one does report, to both sides.
  auto* d = MakeBox("D", {-0.3f, 2.5f, 0}, true)->AddComponent<PhysicsRecorder>();
  StepSeconds(1);
  ASSERT_FALSE(d->events.empty());
  ASSERT_FALSE(k->events.empty());
  EXPECT_EQ(k->events.front(), "CollisionEnter D");
}

TEST_F(Contacts, DestroyedBodyEndsContactForTheSurvivor) {
  auto* groundRec = MakeGround()->AddComponent<PhysicsRecorder>();
  // The box starts with its underside exactly on the ground, so contact comes within the few steps
  // below without a fall.
  GameObject* box = MakeBox("Box", {0, 0.5f, 0}, true);
  Step(3);
  ASSERT_EQ(groundRec->events.front(), "CollisionEnter Box");
  // Destroy is followed by a step before the exit is looked for.
  world().Destroy(box);
  Step(1);
  EXPECT_EQ(groundRec->events.back(), "CollisionExit Box");
  Step(3);
  EXPECT_EQ(groundRec->events.back(), "CollisionExit Box") << "nothing after the exit";
}

TEST_F(Contacts, GroundTurnedTriggerLetsTheBoxFall) {
  // Field edits at run time take effect: a solid ground made a trigger stops holding the box.
  GameObject* ground = MakeGround();
  GameObject* box = MakeBox("Box", {0, 0.5f, 0}, true);
  auto* rec = box->AddComponent<PhysicsRecorder>();
  StepSeconds(0.5);
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f);
  ground->GetComponent<BoxCollider>()->isTrigger = true;
  StepSeconds(0.5);
  EXPECT_LT(box->transform().position().y, 0.0f);
  // The list ends on a stay, so the half second must leave the box still overlapping the slab
  // between y = -1 and 0.
  EXPECT_EQ(rec->events, (std::vector<std::string>{"CollisionEnter Ground", "CollisionStay* Ground",
                                                   "CollisionExit Ground", "TriggerEnter Ground",
                                                   "TriggerStay* Ground"}));
}

}  // namespace
}  // namespace tf::test
