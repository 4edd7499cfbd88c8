// Bad sizes, poses and forces: one log line, the collider left out, the world still stepping.

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain_collider.h"
#include "tests/support/world_fixture.h"

namespace tf::test {
namespace {

// Feeds bad sizes, poses, masses and forces to the physics and checks what is refused and what
// goes on working. Table rows each build one fault on an object named Bad and hand back the
// collider that must stay out, while a sound box further along a ray proves the world still
// answers. Two further tests repair a collider between steps and pass non-finite values to calls.
// Error lines add up over a whole test, so the expected counts depend on the order of its steps.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct BadCase {
  const char* name;
  std::function<Collider*(GameObject&)> build;  // returns the collider expected to be left out
  const char* logFragment;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of BadCase;
// failures then show the case name instead of raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

const BadCase kBad[] = {
    {"ZeroBox", [](GameObject& o) { auto* b = o.AddComponent<BoxCollider>(); b->size = {1, 0, 1}; return b; },
     "box size must be positive"},
    {"NegativeSphere", [](GameObject& o) { auto* s = o.AddComponent<SphereCollider>(); s->radius = -1; return s; },
     "sphere radius must be positive"},
    {"ZeroCapsule", [](GameObject& o) { auto* c = o.AddComponent<CapsuleCollider>(); c->radius = 0; return c; },
     "capsule radius"},
    {"FlatController",
     [](GameObject& o) { auto* c = o.AddComponent<CharacterController>(); c->height = 0; return c; },
     "controller radius and height must be positive"},
    {"ShortTerrain",
     [](GameObject& o) {
       auto* t = o.AddComponent<TerrainCollider>();
       // A resolution of 4 asks for 4 x 4 = 16 heights, the number in the expected message, and
       // only three are given.
       t->resolution = 4;
       t->heights = {0, 1, 2};
       return t;
     },
     "terrain needs 16 heights"},
    {"ZeroScale",
     [](GameObject& o) { o.transform().SetLocalScale({1, 0, 1}); return o.AddComponent<BoxCollider>(); },
     "box size must be positive"},
    {"NaNPosition",
     [](GameObject& o) { o.transform().SetPosition({kNaN, 0, 0}); return o.AddComponent<SphereCollider>(); },
     "position or rotation is not finite"},
    {"MasslessBody",
     [](GameObject& o) {
       auto* b = o.AddComponent<BoxCollider>();
       // The fault sits on the body, yet the box is what gets returned: a bad mass keeps the
       // body's collider out.
       o.AddComponent<Rigidbody>()->mass = 0;
       return b;
     },
     "mass must be a positive number"},
};

class BadInput : public WorldFixture, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadInput, LeftOutWithOneLogLine) {
  const BadCase& c = GetParam();
  GameObject* good = Make("Good");
  // The ray runs from z = -5 through the origin, where Bad stands in every row but NaNPosition, so
  // a Bad left in the simulation could be hit before Good at z = 5.
  good->transform().SetPosition({0, 0, 5});
  good->AddComponent<BoxCollider>();
  GameObject* bad = Make("Bad");
  Collider* col = c.build(*bad);
  // Ten steps, so an error logged afresh on each step would break the count of one.
  Step(10);
  EXPECT_FALSE(col->InSimulation());
  EXPECT_EQ(logs.Count(LogLevel::Error), 1) << (logs.Lines().empty() ? "" : logs.Lines().back().text);
  EXPECT_TRUE(logs.Contains(c.logFragment, LogLevel::Error)) << (logs.Lines().empty() ? "" : logs.Lines().back().text);
  EXPECT_TRUE(logs.Contains("'Bad'", LogLevel::Error)) << "the line names the object";
  auto hit = PhysicsWorld::Of(world()).Raycast({0, 0, -5}, {0, 0, 1});
  ASSERT_TRUE(hit) << "the world keeps working";
  EXPECT_EQ(hit->gameObject, good);
}

// The row name becomes the test's suffix, as in Physics/BadInput.LeftOutWithOneLogLine/ZeroBox, so
// it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Physics, BadInput, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

class BadInputRecovery : public WorldFixture {};

TEST_F(BadInputRecovery, FixedFieldsBringTheColliderBack) {
  auto* box = Make("Bad")->AddComponent<BoxCollider>();
  box->size = {-1, 1, 1};
  Step(3);
  ASSERT_FALSE(box->InSimulation());
  box->size = {1, 1, 1};
  Step();
  EXPECT_TRUE(box->InSimulation());
  EXPECT_TRUE(PhysicsWorld::Of(world()).Raycast({0, 0, -5}, {0, 0, 1}));
  box->transform().SetPosition({kInf, 0, 0});
  Step(3);
  EXPECT_FALSE(box->InSimulation()) << "a pose turned non-finite by the game";
  box->transform().SetPosition({0, 0, 0});
  Step();
  EXPECT_TRUE(box->InSimulation());
  // One line for the negative size and one for the infinite position, although each fault lasted
  // three steps.
  EXPECT_EQ(logs.Count(LogLevel::Error), 2);
}

TEST_F(BadInputRecovery, NonFiniteForcesAndMovesAreIgnored) {
  GameObject* o = Make("Body");
  o->AddComponent<BoxCollider>();
  auto* rb = o->AddComponent<Rigidbody>();
  // Without gravity the body has no reason to move, so the exact zero checks below hold.
  rb->useGravity = false;
  Step();
  rb->AddForce({kNaN, 0, 0});
  rb->AddTorque({0, kInf, 0}, ForceMode::Impulse);
  rb->SetVelocity({kNaN, 1, 1});
  rb->MovePosition({0, kNaN, 0});
  Step(3);
  // One line for each of the four calls above, counted before the walker adds its own.
  EXPECT_EQ(logs.Count(LogLevel::Error), 4);
  EXPECT_TRUE(logs.Contains("non-finite force on 'Body'", LogLevel::Error));
  // The whole vector is dropped: y and z were a finite 1, yet neither got through.
  EXPECT_EQ(rb->velocity(), Vec3(0));
  EXPECT_EQ(o->transform().position(), Vec3(0));
  EXPECT_TRUE(rb->bodyCollider()->InSimulation());

  auto* cc = Make("Walker")->AddComponent<CharacterController>();
  cc->transform().SetPosition({5, 0, 0});
  EXPECT_EQ(cc->Move({kNaN, 0, 0}), CollisionFlags::None);
  EXPECT_EQ(cc->transform().position(), Vec3(5, 0, 0));
  EXPECT_TRUE(logs.Contains("non-finite Move on 'Walker'", LogLevel::Error));
  EXPECT_FALSE(PhysicsWorld::Of(world()).Raycast({0, 0, 0}, {kNaN, 0, 0}));
  Step(2);
}

}  // namespace
}  // namespace tf::test
