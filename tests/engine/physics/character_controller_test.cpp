// Character controller moves: standing, sliding along walls, steps, ceilings and hit callbacks.

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "tests/engine/physics/physics_recorder.h"

namespace tf::test {
namespace {

// Fixture with a floor whose top is y = 0 and a hero carrying both the controller and a recorder,
// so controller hits land in `rec->hits`. They pile up there until a test clears the list.
class Controller : public WorldFixture {
 protected:
  void SetUp() override {
    GameObject* ground = Make("Ground");
    // The slab is 1 thick, so a centre at -0.5 puts its top face at y = 0, the level the expected
    // heights count from.
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = Vec3(60, 1, 60);
    hero = Make("Hero");
    hero->transform().SetPosition({0, 1.0f, 0});  // capsule of height 2 resting at y = 0
    cc = hero->AddComponent<CharacterController>();
    rec = hero->AddComponent<PhysicsRecorder>();
  }
  GameObject* Block(const char* name, const Vec3& center, const Vec3& size) {
    GameObject* b = Make(name);
    b->transform().SetPosition(center);
    b->AddComponent<BoxCollider>()->size = size;
    return b;
  }
  // Gives SimpleMove a speed once a frame and steps the world after it, so flags and position read
  // afterwards belong to the last frame. Even a zero speed matters: FallsThenLands relies on it to
  // bring the hero down. Move, used by other tests, takes a displacement instead.
  void Walk(const Vec3& speed, int frames) {
    for (int i = 0; i < frames; ++i) {
      cc->SimpleMove(speed);
      Step();
    }
  }
  GameObject* hero = nullptr;
  CharacterController* cc = nullptr;
  PhysicsRecorder* rec = nullptr;
};

TEST_F(Controller, StandsOnGroundAndHearsTheFloor) {
  Walk(Vec3(0), 30);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_TRUE(HasFlag(cc->collisionFlags(), CollisionFlags::Below));
  EXPECT_FALSE(HasFlag(cc->collisionFlags(), CollisionFlags::Sides));
  // The transform sits at the middle of the capsule, so 1.0 is half of its height of 2.
  EXPECT_NEAR(hero->transform().position().y, 1.0f + cc->skinWidth, 0.02f) << "rests a skin width above";
  ASSERT_FALSE(rec->hits.empty());
  // The newest hit is read, after 30 frames of standing, rather than one from the start of the
  // walk.
  const ControllerColliderHit& hit = rec->hits.back();
  EXPECT_EQ(hit.gameObject->name(), "Ground");
  EXPECT_EQ(hit.controller, cc);
  EXPECT_NEAR(hit.normal.x, 0.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, 0.0f, 1e-3f);
  EXPECT_NEAR(hit.point.y, 0.0f, 0.02f);
  EXPECT_LT(hit.moveDirection.y, -0.99f);
}

TEST_F(Controller, FallsThenLands) {
  // At y = 5 the feet are 4 above the floor, out of reach of a single SimpleMove, so that first
  // move must report no contact at all.
  hero->transform().SetPosition({0, 5, 0});
  cc->SimpleMove(Vec3(0));
  EXPECT_FALSE(cc->isGrounded());
  EXPECT_EQ(cc->collisionFlags(), CollisionFlags::None);
  Walk(Vec3(0), 90);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(hero->transform().position().y, 1.0f + cc->skinWidth, 0.03f);
}

TEST_F(Controller, SlidesAlongAWall) {
  Block("Wall", {3, 1, 0}, {1, 4, 60});  // face at x = 2.5
  Walk({6, 0, 6}, 60);                     // diagonally into the wall
  const Vec3 p = hero->transform().position();
  // The centre stops a radius and a skin width before the face; a radius of 0.5, for instance,
  // gives 2.0 less the skin.
  EXPECT_NEAR(p.x, 2.5f - cc->radius - cc->skinWidth, 0.03f) << "stopped a skin width from the wall";
  EXPECT_GT(p.z, 5.0f) << "kept moving along the wall";
  EXPECT_TRUE(HasFlag(cc->collisionFlags(), CollisionFlags::Sides));
  EXPECT_TRUE(cc->isGrounded());
  // The recorder mixes floor and wall hits of the whole walk, so the loop picks the wall's and
  // checks each one. The flag fails the test if none matched and the checks inside never ran.
  bool wallHit = false;
  for (const ControllerColliderHit& h : rec->hits)
    if (h.gameObject->name() == "Wall") {
      wallHit = true;
      // The normal points away from the wall towards the controller, hence -x for a wall on the +x
      // side.
      EXPECT_NEAR(h.normal.x, -1.0f, 1e-3f);
      EXPECT_NEAR(h.point.x, 2.5f, 0.02f);
    }
  EXPECT_TRUE(wallHit);
}

TEST_F(Controller, StepsOntoLowLedgesOnly) {
  struct Case {
    float ledge;
    bool climbs;
  };
  for (const Case c : {Case{0.2f, true}, Case{0.8f, false}}) {
    SCOPED_TRACE(c.ledge);
    // Both cases share one hero, so it goes back to the start before the next ledge is placed.
    hero->transform().SetPosition({0, 1.0f, 0});
    // The ledge spans x = 2 to 6, and centring it at half its height puts its foot on the floor
    // and its top at `c.ledge`.
    GameObject* ledge = Block("Ledge", {4, c.ledge / 2, 0}, {4, c.ledge, 60});
    Step();
    Walk({4, 0, 0}, 60);
    const Vec3 p = hero->transform().position();
    if (c.climbs) {
      EXPECT_GT(p.x, 2.5f);
      EXPECT_NEAR(p.y, 1.0f + c.ledge + cc->skinWidth, 0.03f);
      EXPECT_TRUE(cc->isGrounded());
    } else {
      // A ledge that is too high acts as a wall with its face at x = 2.
      EXPECT_NEAR(p.x, 2.0f - cc->radius - cc->skinWidth, 0.03f);
      EXPECT_TRUE(HasFlag(cc->collisionFlags(), CollisionFlags::Sides));
    }
    // Without this the low ledge would still stand inside the high one in the second case.
    world().DestroyImmediate(ledge);
  }
}

// Landing straight down on a turned box must touch where a Bullet capsule sweep touches: on a
// face, on a slope, on a rounded edge and near a corner.
TEST_F(Controller, LandsOnTurnedBoxesWhereABulletSweepTouches) {
  struct Case {
    const char* name;
    Vec3 euler;  // of the box, degrees
    // Only the world x and z of this point are used. Its y still matters on a tilted box, where it
    // becomes a sideways shift: for "slope", x is 0.2 cos 20° - 0.5 sin 20°, about 0.02.
    Vec3 over;   // a point in the box's local space the controller starts straight above
  };
  const Vec3 size(2, 1, 3);
  const Vec3 boxPos(0, 1, 0);
  for (const Case& c : {Case{"face", {0, 30, 0}, {0.3f, 0.5f, -0.2f}}, Case{"slope", {0, 0, 20}, {0.2f, 0.5f, 0.4f}},
                        Case{"edge", {0, 30, 0}, {1.2f, 0.5f, 0.2f}}, Case{"ridge", {45, 0, 0}, {0.1f, 0.5f, -1.55f}},
                        Case{"corner", {0, 30, 0}, {1.15f, 0.5f, 1.62f}},
                        Case{"tilted corner", {20, 0, 15}, {1.05f, 0.55f, 1.55f}}}) {
    SCOPED_TRACE(c.name);
    GameObject* box = Block("Box", boxPos, size);
    box->transform().SetEulerAngles(c.euler);
    const Vec3 over = box->transform().TransformPoint(c.over);
    // The centre starts at y = 4.5 and the feet at 3.5. The box's half diagonal is about 1.87, so
    // no rotation lifts it above 2.87 and the hero starts clear of it.
    hero->transform().SetPosition({over.x, boxPos.y + 3.5f, over.z});
    Step();
    // Hits of earlier cases refer to boxes already destroyed, so the search below must see this
    // landing alone.
    rec->hits.clear();
    // Read before Move changes the position, because the Bullet sweep has to start from the same
    // place.
    const Vec3 start = cc->worldCenter();
    cc->Move({0, -4, 0});
    const ControllerColliderHit* hit = nullptr;
    // The last hit on the box wins. The pointer leads into `rec->hits`, so nothing may add a hit
    // before the comparisons are done.
    for (const ControllerColliderHit& h : rec->hits)
      if (h.gameObject == box) hit = &h;
    ASSERT_NE(hit, nullptr);

    // The same capsule swept by Bullet against the same box (half extents, margin and pose).
    const Vec3 half = size * 0.5f;
    btBoxShape shape(btVector3(half.x, half.y, half.z));
    // The margin is capped at half the smallest half extent; here min(0.04, 0.25) gives 0.04.
    shape.setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
    const Quat q = box->transform().rotation();
    btCollisionObject object;
    object.setCollisionShape(&shape);
    object.setWorldTransform(btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(boxPos.x, boxPos.y, boxPos.z)));
    // Bullet takes the distance between the cap centres, not the full height, so both radii come
    // off.
    btCapsuleShape capsule(cc->radius, cc->height - 2 * cc->radius);
    // The sweep is 6 long against a Move of 4, which does no harm: only the first contact's point
    // and normal are compared, not the fraction travelled.
    const btVector3 from(start.x, start.y, start.z), to(start.x, start.y - 6, start.z);
    btCollisionWorld::ClosestConvexResultCallback ref(from, to);
    btCollisionWorld::objectQuerySingle(&capsule, btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to), &object, &shape,
                                        object.getWorldTransform(), ref, 0);
    ASSERT_TRUE(ref.hasHit());
    const btVector3 n = ref.m_hitNormalWorld.normalized();
    EXPECT_NEAR(hit->normal.x, n.x(), 0.01f);
    EXPECT_NEAR(hit->normal.y, n.y(), 0.01f);
    EXPECT_NEAR(hit->normal.z, n.z(), 0.01f);
    EXPECT_NEAR(hit->point.x, ref.m_hitPointWorld.x(), 0.02f);
    EXPECT_NEAR(hit->point.y, ref.m_hitPointWorld.y(), 0.02f);
    EXPECT_NEAR(hit->point.z, ref.m_hitPointWorld.z(), 0.02f);
    world().DestroyImmediate(box);
  }
}

TEST_F(Controller, HitsTheCeiling) {
  Block("Ceiling", {0, 3.5f, 0}, {10, 1, 10});  // underside at y = 3
  // The head starts at y = 2, so a rise of 2 would end 1 above the underside if nothing stopped
  // it.
  const CollisionFlags flags = cc->Move({0, 2, 0});
  EXPECT_TRUE(HasFlag(flags, CollisionFlags::Above));
  EXPECT_NEAR(hero->transform().position().y + 1.0f, 3.0f - cc->skinWidth, 0.02f);
}

TEST_F(Controller, HeightAndScale) {
  hero->transform().SetLocalScale({2, 1.5f, 1});
  // Height follows the y scale, 2 × 1.5 = 3, while the `height` field itself keeps its unscaled
  // value.
  EXPECT_FLOAT_EQ(cc->scaledHeight(), 3.0f);
  EXPECT_FLOAT_EQ(cc->scaledRadius(), 1.0f);
  EXPECT_FLOAT_EQ(cc->height, 2.0f);
}

TEST_F(Controller, IsNotStoppedByTriggersButEntersThem) {
  // The zone spans x = 1.5 to 2.5, so ending beyond x = 4 means the hero went right through it and
  // out again.
  GameObject* zone = Block("Zone", {2, 1, 0}, {1, 2, 2});
  zone->GetComponent<BoxCollider>()->isTrigger = true;
  Step();
  Walk({6, 0, 0}, 45);
  EXPECT_GT(hero->transform().position().x, 4.0f);
  ASSERT_FALSE(rec->events.empty());
  EXPECT_EQ(rec->events.front(), "TriggerEnter Zone");
  EXPECT_EQ(rec->events.back(), "TriggerExit Zone");
}

// Other controllers and bodies block the move wherever they were moved to (far off, across cells,
// back again), not once disabled or on an ignored layer, and again once enabled.
TEST_F(Controller, MeetsMoversWhereverTheyAre) {
  GameObject* other = Make("Other");
  other->transform().SetPosition({25, 1, 25});
  auto* otherCc = other->AddComponent<CharacterController>();
  GameObject* crate = Block("Crate", {-25, 1, 25}, {1, 2, 1});
  // A kinematic body isn't pushed away, so the crate blocks the hero as firmly as the other
  // controller does.
  crate->AddComponent<Rigidbody>()->isKinematic = true;
  Step();
  // Puts `mover` two units ahead of the hero, then walks the hero 3 units forward.
  auto walkAt = [&](GameObject* mover) {
    const Vec3 start = hero->transform().position();
    mover->transform().SetPosition(start + Vec3(0, 0, 2));
    Step();
    rec->hits.clear();
    // Thirty moves of 0.1 cover 3 units when free. A mover 2 ahead stops the hero after roughly 1,
    // so 1.5 separates the two outcomes.
    for (int i = 0; i < 30; ++i) cc->Move({0, 0, 0.1f});
    const bool hit = std::any_of(rec->hits.begin(), rec->hits.end(),
                                 [&](const ControllerColliderHit& h) { return h.gameObject == mover; });
    const float travelled = hero->transform().position().z - start.z;
    mover->transform().SetPosition(start + Vec3(-20, 0, -20));  // out of the way again
    Step();
    // Ties the callback to the movement: a hit without a stop, or a stop without a hit, fails.
    EXPECT_EQ(hit, travelled < 1.5f) << "blocked exactly when it hit " << mover->name();
    return travelled < 1.5f;
  };
  EXPECT_TRUE(walkAt(other)) << "a controller moved in from far off";
  EXPECT_TRUE(walkAt(crate)) << "a kinematic body moved in from far off";
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(walkAt(i % 2 ? crate : other)) << "moved again, round " << i;
  otherCc->SetEnabled(false);
  EXPECT_FALSE(walkAt(other)) << "disabled";
  otherCc->SetEnabled(true);
  EXPECT_TRUE(walkAt(other)) << "enabled again";
  other->SetLayer(5);
  physics::IgnoreLayerCollision(world(), 0, 5);
  EXPECT_FALSE(walkAt(other)) << "on an ignored layer";
  // The final false lifts the ignore rule set above.
  physics::IgnoreLayerCollision(world(), 0, 5, false);
  EXPECT_TRUE(walkAt(other)) << "the layers meet again";
}

}  // namespace
}  // namespace tf::test
