// Ray casts, line tests, sphere overlaps, edits seen by queries, and the debug outlines.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "tests/support/world_fixture.h"

namespace tf::test {
namespace {

// Fixture for queries: Box makes a bodiless box, of unit size unless told otherwise, and
// `physics()` reaches the physics world belonging to the test's world.
class Queries : public WorldFixture {
 protected:
  BoxCollider* Box(const char* name, const Vec3& at, int layer = 0, const Vec3& size = Vec3(1)) {
    GameObject* o = Make(name);
    o->SetLayer(layer);
    o->transform().SetPosition(at);
    auto* b = o->AddComponent<BoxCollider>();
    b->size = size;
    return b;
  }
  PhysicsWorld& physics() { return PhysicsWorld::Of(world()); }
};

TEST_F(Queries, RayHitsTheNearerColliderAndMissesByMask) {
  // The far box is created first, so an answer that followed creation order instead of distance
  // would fail.
  Box("Far", {0, 0, 10}, 8);
  Box("Near", {0, 0, 5}, 0);
  auto hit = physics().Raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject->name(), "Near");
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);

  // The direction has length 2 here, so the ray must cope with one that isn't normalised.
  auto masked = physics().Raycast({0, 0, 0}, {0, 0, 2}, 100, ~layers::Bit(0));
  ASSERT_TRUE(masked) << "layer 0 masked out, the far box is next";
  EXPECT_EQ(masked->gameObject->name(), "Far");
  EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, layers::Bit(3))) << "no collider on layer 3";
  // The near face is at 5 - 0.5 = 4.5, just beyond a ray of 4.4.
  EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 4.4f)) << "too short";
  EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, -1})) << "behind the origin";

  EXPECT_FALSE(physics().Linecast({0, 0, 0}, {0, 0, 4}));
  // Cast from the other side, the line meets the far box's back face at z = 10.5, which is 1.5
  // from its start.
  auto line = physics().Linecast({0, 0, 12}, {0, 0, 0});
  ASSERT_TRUE(line);
  EXPECT_EQ(line->gameObject->name(), "Far");
  EXPECT_NEAR(line->distance, 1.5f, 1e-3f);

  // Hits must come ordered by distance. Starting at z = -1 adds one unit, so the far face at 9.5
  // is 10.5 away.
  auto all = physics().RaycastAll({0, 0, -1}, {0, 0, 1});
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].gameObject->name(), "Near");
  EXPECT_EQ(all[1].gameObject->name(), "Far");
  EXPECT_NEAR(all[1].distance, 10.5f, 1e-3f);

  auto viaWorld = physics::Raycast(world(), {0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(viaWorld);
  EXPECT_EQ(viaWorld->collider, hit->collider);
}

TEST_F(Queries, RayDistancesPerShapeAgreeWithBullet) {
  // Raycast uses exact per-shape tests; RaycastAll goes through Bullet's own ray tests.
  struct Case {
    const char* name;
    std::function<void(GameObject&)> build;
    // Expected distance from the origin to a shape centred at z = 5, so a sphere of radius 1 gives
    // 4.
    float distance;
  };
  const Case cases[] = {
      {"sphere", [](GameObject& o) { o.AddComponent<SphereCollider>()->radius = 1; }, 4.0f},
      {"capsule across", [](GameObject& o) { o.AddComponent<CapsuleCollider>(); }, 4.5f},
      {"capsule along",
       [](GameObject& o) {
         // Lying along the ray, a capsule of height 3 reaches 1.5 towards the origin, giving 3.5.
         auto* c = o.AddComponent<CapsuleCollider>();
         c->direction = CapsuleDirection::Z;
         c->height = 3;
       },
       3.5f},
      {"turned box",
       [](GameObject& o) {
         // Turned by 45 degrees, the unit box points a vertical edge at the ray, half a diagonal
         // (about 0.707) before its centre.
         o.transform().SetEulerAngles({0, 45, 0});
         o.AddComponent<BoxCollider>();
       },
       5.0f - std::sqrt(0.5f)},
      {"scaled sphere",
       [](GameObject& o) {
         o.transform().SetLocalScale(Vec3(2));
         o.AddComponent<SphereCollider>()->radius = 1;
       },
       3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* o = Make(c.name);
    o->transform().SetPosition({0, 0, 5});
    c.build(*o);
    auto hit = physics().Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    // At the turned box's edge either neighbouring face may supply the normal. Both have z =
    // -0.707 and differ only in the sign of x, which is why x isn't checked.
    EXPECT_NEAR(hit->normal.z, c.name == std::string("turned box") ? -std::sqrt(0.5f) : -1.0f, 1e-3f);
    auto all = physics().RaycastAll({0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(all.size(), 1u);
    // The two calls use different ray tests, so a slightly wider tolerance is allowed between
    // them.
    EXPECT_NEAR(all[0].distance, hit->distance, 2e-3f);
    EXPECT_FALSE(physics().Raycast({0, 0, 5}, {0, 0, 1})) << "no hit from inside";
    // The next shape goes in the same place, and a leftover one would break the check for exactly
    // one hit.
    world().DestroyImmediate(o);
  }
}

TEST_F(Queries, TriggersCanBeSkipped) {
  Box("Zone", {0, 0, 3})->isTrigger = true;
  Box("Wall", {0, 0, 6});
  EXPECT_EQ(physics().Raycast({0, 0, 0}, {0, 0, 1})->gameObject->name(), "Zone");
  EXPECT_EQ(physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, layers::kAll, QueryTriggers::Ignore)->gameObject->name(),
            "Wall");
}

TEST_F(Queries, SphereOverlapOnAFieldOfColliders) {
  // An 11 x 11 field of small spheres one unit apart, and a long thin box turned 45 degrees whose
  // bounds reach the query sphere although the box itself does not.
  std::set<std::string> expected;
  const Vec3 c(5, 0, 5);
  const float r = 2.1f;
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 10; ++j) {
      const std::string name = "S" + std::to_string(i) + "_" + std::to_string(j);
      GameObject* o = Make(name);
      o->transform().SetPosition({static_cast<float>(i), 0, static_cast<float>(j)});
      o->AddComponent<SphereCollider>()->radius = 0.25f;
      // A ball counts when its centre is within 2.1 + 0.25 = 2.35. That takes in grid offsets up
      // to (1, 2), at 2.24, and leaves out (2, 2), at 2.83, hence the 21 expected below.
      if (glm::length(Vec3(i, 0, j) - c) <= r + 0.25f) expected.insert(name);
    }
  GameObject* bar = Make("Bar");
  bar->transform().SetPosition({9.5f, 0, 9.5f});
  bar->transform().SetEulerAngles({0, 45, 0});
  bar->AddComponent<BoxCollider>()->size = Vec3(8, 0.2f, 0.2f);
  std::set<std::string> found;
  for (Collider* col : physics().OverlapSphere(c, r)) found.insert(col->gameObject().name());
  EXPECT_EQ(found, expected);
  EXPECT_EQ(expected.size(), 21u);

  // The bar's corner region: its bounds overlap a sphere at (6.7, 0, 9.5), the bar does not.
  Vec3 mn, mx;
  bar->GetComponent<BoxCollider>()->GetBounds(mn, mx);
  // Makes sure the case is a real one: the sphere below reaches x = 6.9, and the bar's bounds
  // start at about 6.6, so the two do overlap.
  ASSERT_LT(mn.x, 6.9f);
  std::vector<Collider*> out;
  physics().OverlapSphere({6.6f, 0, 9.6f}, 0.3f, layers::kAll, out);
  for (Collider* col : out) EXPECT_NE(col->gameObject().name(), "Bar");
  // The same vector is passed again and must end up with one entry, so the query replaces old
  // contents instead of appending.
  physics().OverlapSphere({9.5f, 0, 9.5f}, 0.05f, layers::kAll, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0]->gameObject().name(), "Bar");
  EXPECT_TRUE(physics().OverlapSphere(c, r, layers::Bit(5)).empty()) << "mask";
}

// Sphere queries against a test of every collider, on a field large enough for the static grid,
// through the edits that move colliders between the grid and the movers tree: statics moved,
// resized, disabled, destroyed or added, bodies and controllers, layers and triggers.
class FieldQueries : public Queries {
 protected:
  struct Ball {
    SphereCollider* collider;
    // Yields null once the ball is destroyed, while `collider` is then dangling. Code that may
    // meet destroyed balls must go through this.
    Ref<SphereCollider> alive;
  };
  SphereCollider* AddBall(const std::string& name) {
    Random& rng = world().random();
    GameObject* o = Make(name.c_str());
    o->transform().SetPosition({rng.Range(-30.0f, 30.0f), rng.Range(0.0f, 2.0f), rng.Range(-30.0f, 30.0f)});
    // Layer and trigger follow from the ball's index, every fifth and every seventh, so some
    // balls, such as 0 and 35, are both.
    if (balls.size() % 5 == 0) o->SetLayer(3);
    auto* s = o->AddComponent<SphereCollider>();
    s->radius = rng.Range(0.3f, 1.2f);
    s->isTrigger = balls.size() % 7 == 0;
    balls.push_back({s, Ref<SphereCollider>(s)});
    return s;
  }
  // Every query agrees with a test of every ball that is still in the simulation.
  void ExpectAllQueriesMatch(const char* phase) {
    SCOPED_TRACE(phase);
    Random& rng = world().random();
    std::vector<Collider*> out;
    int nonEmpty = 0, amongNonEmpty = 0;
    for (int q = 0; q < 150; ++q) {
      const Vec3 c(rng.Range(-32.0f, 32.0f), rng.Range(-1.0f, 3.0f), rng.Range(-32.0f, 32.0f));
      const float r = rng.Range(0.5f, 6.0f);
      // Each sphere is asked four times, over two masks and two trigger modes, making 600 checks a
      // phase.
      for (const uint32_t mask : {layers::kAll, layers::Bit(3)})
        for (const QueryTriggers triggers : {QueryTriggers::Collide, QueryTriggers::Ignore}) {
          std::set<Collider*> expected;
          for (const Ball& b : balls) {
            SphereCollider* s = b.alive.Get();
            if (!s || !s->InSimulation() || !(layers::Bit(s->gameObject().layer()) & mask)) continue;
            if (s->isTrigger && triggers == QueryTriggers::Ignore) continue;
            // The x scale stands for all axes, which holds because the tests scale balls
            // uniformly.
            const float reach = r + s->radius * s->transform().lossyScale().x;
            if (glm::length(s->transform().position() - c) <= reach) expected.insert(s);
          }
          physics().OverlapSphere(c, r, mask, out, triggers);
          // The ground: its top at y = -3.
          if (c.y - r <= -3 && mask == layers::kAll) expected.insert(ground);
          const std::set<Collider*> found(out.begin(), out.end());
          // Duplicates need a check of their own on the raw list, because the sets compared here
          // would swallow them.
          std::vector<Collider*> sorted = out;
          std::sort(sorted.begin(), sorted.end());
          EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "reported twice";
          ASSERT_EQ(found, expected) << "query " << q;
          nonEmpty += !expected.empty();
          // Among a few named objects (every third ball, some gone, and the ground): the same
          // answer as the whole query, cut down to those objects' own colliders.
          std::vector<GameObject*> few;
          for (size_t i = 0; i < balls.size(); i += 3)
            if (SphereCollider* s = balls[i].alive.Get()) few.push_back(&s->gameObject());
          // Destroyed balls are left out of the list, but disabled ones stay in it and must still
          // not be reported.
          few.push_back(&ground->gameObject());
          std::set<Collider*> expectedAmong;
          for (Collider* col : found)
            if (std::find(few.begin(), few.end(), &col->gameObject()) != few.end()) expectedAmong.insert(col);
          // This overwrites `out`, so the full answer was copied into `found` first.
          physics().OverlapSphereAmong(c, r, mask, few, out, triggers);
          ASSERT_EQ(std::set<Collider*>(out.begin(), out.end()), expectedAmong) << "query " << q << " among a few";
          amongNonEmpty += !expectedAmong.empty();
        }
    }
    // Without a lower bound on non-empty answers, queries that hit nothing would pass unnoticed.
    EXPECT_GT(nonEmpty, 200) << "the queries found something";
    EXPECT_GT(amongNonEmpty, 50) << "the searches among a few found something";
  }
  std::vector<Ball> balls;
  // Must be set before ExpectAllQueriesMatch runs, as that reads its object. It is on layer 0, so
  // only the mask of all layers can find it.
  BoxCollider* ground = nullptr;
};

TEST_F(FieldQueries, SphereOverlapMatchesATestOfEveryCollider) {
  for (int i = 0; i < 400; ++i) AddBall("Ball" + std::to_string(i));
  ground = Box("Ground", {0, -3.5f, 0}, 0, Vec3(200, 1, 200));  // far larger than a grid cell
  Step();
  ExpectAllQueriesMatch("built");

  Random& rng = world().random();
  // Each kind of edit gets its own index range: 0-29 moved, 30-59 disabled, 60-89 destroyed, then
  // grown, kinematic, scaled and dynamic balls. From here on the raw `collider` of 60-89 must not
  // be touched.
  for (int i = 0; i < 30; ++i) {
    balls[static_cast<size_t>(i)].collider->transform().SetPosition({rng.Range(-30.0f, 30.0f), 1, rng.Range(-30.0f, 30.0f)});
    balls[static_cast<size_t>(30 + i)].collider->SetEnabled(false);
    world().DestroyImmediate(&balls[static_cast<size_t>(60 + i)].collider->gameObject());
  }
  for (int i = 90; i < 100; ++i) balls[static_cast<size_t>(i)].collider->radius *= 2.5f;
  for (int i = 100; i < 105; ++i) balls[static_cast<size_t>(i)].collider->gameObject().AddComponent<Rigidbody>()->isKinematic = true;
  for (int i = 105; i < 110; ++i) balls[static_cast<size_t>(i)].collider->transform().SetLocalScale(Vec3(2));
  float highest = -1e9f;
  for (int i = 110; i < 115; ++i) {
    balls[static_cast<size_t>(i)].collider->gameObject().AddComponent<Rigidbody>();
    highest = std::max(highest, balls[static_cast<size_t>(i)].collider->transform().position().y);
  }
  for (int i = 0; i < 20; ++i) AddBall("Late" + std::to_string(i));
  Step(60);  // the dynamic ones fall (onto the ground or other balls)
  float lowest = 1e9f;
  for (int i = 110; i < 115; ++i) lowest = std::min(lowest, balls[static_cast<size_t>(i)].collider->transform().position().y);
  // Shows that dynamic bodies really moved, so the queries that follow are tested against poses
  // written by the simulation.
  ASSERT_LT(lowest, highest - 1.0f);
  ExpectAllQueriesMatch("edited");

  for (int i = 0; i < 30; ++i) balls[static_cast<size_t>(i)].collider->transform().Translate({0.5f, 0, 0});
  // Only ten of the thirty disabled balls return; 40-59 stay out, so the last phase still has
  // colliders that must not be found.
  for (int i = 30; i < 40; ++i) balls[static_cast<size_t>(i)].collider->SetEnabled(true);
  for (int i = 0; i < 300; ++i) AddBall("Later" + std::to_string(i));  // enough to build the grid again
  Step();
  ExpectAllQueriesMatch("rebuilt");
}

TEST_F(Queries, EditsAreSeenAfterTheNextStep) {
  BoxCollider* box = Box("Box", {0, 0, 5});
  box->size = Vec3(3);
  Step();
  // Size 3 puts the near face at 5 - 1.5 = 3.5. Doubling the z scale makes the half depth 3 and
  // the distance 2, and moving the box to z = 8 makes it 5.
  EXPECT_NEAR(physics().Raycast({0, 0, 0}, {0, 0, 1})->distance, 3.5f, 1e-3f) << "size change";
  box->transform().SetLocalScale({1, 1, 2});
  Step();
  EXPECT_NEAR(physics().Raycast({0, 0, 0}, {0, 0, 1})->distance, 2.0f, 1e-3f) << "scale change";
  box->transform().SetPosition({0, 0, 8});
  Step();
  EXPECT_NEAR(physics().Raycast({0, 0, 0}, {0, 0, 1})->distance, 5.0f, 1e-3f) << "moved by its transform";
  box->SetEnabled(false);
  // Unlike the edits above, switching the collider off or on is expected to show without a step.
  EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1})) << "disabled at once";
  box->SetEnabled(true);
  EXPECT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}));
  box->gameObject().SetLayer(6);
  Step();
  EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, layers::Bit(0))) << "layer change";
  EXPECT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, layers::Bit(6)));
}

TEST_F(Queries, DebugOutlinesBehindASwitch) {
  Box("Box", {0, 0, 0});
  Make("Ball")->AddComponent<SphereCollider>();
  Step();
  EXPECT_TRUE(physics().DebugLines().empty());
  physics().SetDebugDraw(true);
  Step();
  const auto& lines = physics().DebugLines();
  // More than 12 lines means the sphere has added its own after the box's edges.
  ASSERT_GT(lines.size(), 12u);
  // The box's 12 edges come first, each one unit long and on the box's surface.
  for (size_t i = 0; i < 12; ++i) {
    EXPECT_NEAR(glm::length(lines[i].b - lines[i].a), 1.0f, 1e-4f);
    // The largest coordinate of a point on the surface of a unit box at the origin is 0.5.
    EXPECT_NEAR(std::max({std::abs(lines[i].a.x), std::abs(lines[i].a.y), std::abs(lines[i].a.z)}), 0.5f, 1e-4f);
  }
  physics().SetDebugDraw(false);
  // The lines are checked after a step, once the switch is off.
  Step();
  EXPECT_TRUE(physics().DebugLines().empty());
}

}  // namespace
}  // namespace tf::test
