// Delayed removal: plain, after an effect with a fall, and held back while disabled.

#include <gtest/gtest.h>

#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "game/util/destroy_object.h"
#include "tests/support/world_fixture.h"

namespace tf::game {
namespace {

using DestroyObjectTest = test::WorldFixture;

// The component keeps its default duration. The outcome is read through an ObjectRef, which turns
// false once the object is gone; the raw pointer must not be used after that.
TEST_F(DestroyObjectTest, ZeroDurationRemovesAtTheEndOfTheFirstFrame) {
  GameObject* o = Make("Debris");
  o->AddComponent<DestroyObjectC>();
  ObjectRef ref(o);
  Step();
  EXPECT_FALSE(ref);
}

// Brackets the one-second limit: still there at 0.95 s, gone by 1.05 s.
TEST_F(DestroyObjectTest, DurationDelaysRemoval) {
  GameObject* o = Make("Debris");
  o->AddComponent<DestroyObjectC>()->duration = 1.0f;
  ObjectRef ref(o);
  StepSeconds(0.95);
  EXPECT_TRUE(ref);
  StepSeconds(0.1);
  EXPECT_FALSE(ref);
}

// Follows the phases by the clock. The smoke shows in the first frame; at about 2.42 s the body is
// still kinematic, and by 2.57 s it falls with its collider off. It still exists at about 5.47 s
// and is gone by 5.67 s.
TEST_F(DestroyObjectTest, EffectShowsThenTheObjectFallsAndGoes) {
  GameObject* o = Make("Wreck");
  o->AddComponent<BoxCollider>();
  auto* body = o->AddComponent<Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;
  GameObject* smoke = Make("Smoke");
  smoke->SetActive(false);
  auto* d = o->AddComponent<DestroyObjectC>();
  d->DestroyEffect = smoke;
  d->duration = 100;  // not used with an effect
  ObjectRef ref(o);
  Step();
  EXPECT_TRUE(smoke->activeSelf());
  StepSeconds(2.4);
  EXPECT_TRUE(body->isKinematic);
  StepSeconds(0.15);
  EXPECT_FALSE(body->isKinematic);
  EXPECT_TRUE(body->useGravity);
  EXPECT_FALSE(o->GetComponent<BoxCollider>()->enabled());
  StepSeconds(2.9);
  EXPECT_TRUE(ref);
  StepSeconds(0.2);
  EXPECT_FALSE(ref);
}

// Thirty disabled frames are far more than the default duration needs, yet nothing is removed; one
// enabled frame is then enough.
TEST_F(DestroyObjectTest, DisabledComponentWaitsUntilEnabled) {
  GameObject* o = Make("Car");
  auto* d = o->AddComponent<DestroyObjectC>();
  d->SetEnabled(false);
  ObjectRef ref(o);
  Step(30);
  EXPECT_TRUE(ref);
  d->SetEnabled(true);
  Step();
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace tf::game
