// Unusable shapes and values: one log line, the object left out, the world keeps stepping.

#include <gmock/gmock.h>

#include <functional>
#include <limits>

#include "engine/core/game_object.h"
#include "tests/engine/physics2d/physics2d_fixture.h"

namespace tf::test {
namespace {

// Feeds unusable sizes, points, scales, positions, velocities and masses to 2D bodies and
// colliders, and checks that the trouble is logged without being repeated at every step. BadShapes
// runs one scenario over a table of broken colliders, with a healthy box moved onto the broken
// one. The remaining tests cover recovery once a value is repaired, refused velocity and mass, and
// polygons that are accepted after being hulled or split. Bad field values are noticed during a
// Step, so results are read after stepping.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The make function adds the broken collider to the given object and returns it, so the test can
// ask whether it was simulated.
struct BadCase {
  const char* name;
  std::function<Collider2D*(GameObject*)> make;
  const char* fragment;  // expected in the log line
};

class BadShapes : public Physics2DTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadShapes, AreLeftOutWithOneErrorLine) {
  GameObject* o = Make("Broken");
  // Without gravity the object stays at the origin, where the tool is moved later.
  o->AddComponent<Rigidbody2D>()->gravityScale = 0;
  Collider2D* c = GetParam().make(o);
  // A good neighbour keeps working.
  GameObject* tool = Box("Tool", {-5, 0}, {1, 1}, true, RigidbodyType2D::Kinematic);
  EventJournal2D* log = Journal(tool);
  Step(3);
  // Puts the tool where the broken object stands. Had that shape been simulated, the tool would
  // log an enter and the point query would find two colliders.
  MoveTo(tool, {0, 0});
  Step(3);
  EXPECT_FALSE(c->IsSimulated());
  EXPECT_THAT(physics().OverlapPointAll({0.01f, 0.01f}), ::testing::ElementsAre(tool->GetComponent<BoxCollider2D>()));
  EXPECT_EQ(log->Count("TriggerEnter"), 0);
  // Six steps have run by now, so a single error shows that the same fault is not logged again at
  // each step.
  EXPECT_EQ(logs.Count(LogLevel::Error), 1);
  EXPECT_TRUE(logs.Contains("Broken", LogLevel::Error));
  EXPECT_TRUE(logs.Contains(GetParam().fragment, LogLevel::Error)) << logs.Lines().back().text;
}

// The caller names T explicitly, which lets a generic lambda convert to the std::function
// parameter. Fields are set before any step sees the collider.
template <class T>
Collider2D* With(GameObject* o, std::function<void(T&)> set) {
  T* c = o->AddComponent<T>();
  set(*c);
  return c;
}

// Each fragment has to appear in the one error line, so a case cannot pass because of some
// unrelated complaint.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadShapes,
    ::testing::Values(
        BadCase{"ZeroBox", [](GameObject* o) { return With<BoxCollider2D>(o, [](auto& b) { b.size = {0, 1}; }); }, "size"},
        BadCase{"NegativeBox", [](GameObject* o) { return With<BoxCollider2D>(o, [](auto& b) { b.size = {1, -2}; }); }, "size"},
        BadCase{"NaNBox", [](GameObject* o) { return With<BoxCollider2D>(o, [](auto& b) { b.size = {kNaN, 1}; }); }, "size"},
        BadCase{"ZeroCircle", [](GameObject* o) { return With<CircleCollider2D>(o, [](auto& c) { c.radius = 0; }); }, "radius"},
        BadCase{"InfiniteCircle", [](GameObject* o) { return With<CircleCollider2D>(o, [](auto& c) { c.radius = kInf; }); }, "radius"},
        BadCase{"TwoPointPolygon",
                [](GameObject* o) { return With<PolygonCollider2D>(o, [](auto& p) { p.points = {{0, 0}, {1, 0}}; }); },
                "at least 3"},
        BadCase{"CollinearPolygon",
                [](GameObject* o) { return With<PolygonCollider2D>(o, [](auto& p) { p.points = {{-1, 0}, {0, 0}, {1, 0}}; }); },
                "no area"},
        BadCase{"NaNPolygon",
                [](GameObject* o) { return With<PolygonCollider2D>(o, [](auto& p) { p.points = {{0, 0}, {1, 0}, {kNaN, 1}}; }); },
                "finite"},
        BadCase{"FlattenedByScale",
                [](GameObject* o) {
                  // The size field is left alone here; a y scale of 0 flattens the box, so the
                  // message speaks of area instead of size.
                  o->transform().SetLocalScale(Vec3(1, 0, 1));
                  return o->AddComponent<BoxCollider2D>();
                },
                "area"},
        BadCase{"NaNPosition",
                [](GameObject* o) {
                  // Here the shape is usable and the position is at fault.
                  o->transform().SetPosition(Vec3(kNaN, 0, 0));
                  return o->AddComponent<BoxCollider2D>();
                },
                "not finite"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Physics2DTest, FixedFieldsBringTheColliderBack) {
  GameObject* o = Box("Box", {0, 0}, {0, 1}, false);
  Step();
  auto* box = o->GetComponent<BoxCollider2D>();
  EXPECT_FALSE(box->IsSimulated());
  // Changing the field is enough: the next Step picks it up with no need to disable and enable the
  // collider.
  box->size = {1, 1};
  Step();
  EXPECT_TRUE(box->IsSimulated());
  EXPECT_EQ(physics().OverlapPoint({0.4f, 0.4f}), box);
  EXPECT_EQ(logs.Count(LogLevel::Error), 1);
}

TEST_F(Physics2DTest, BodyWithNonFinitePositionIsLeftOutUntilItIsFiniteAgain) {
  GameObject* o = Box("Ship", {0, 0}, {1, 1}, false, RigidbodyType2D::Dynamic);
  auto* rb = o->GetComponent<Rigidbody2D>();
  Step();
  o->transform().SetPosition(Vec3(kInf, 0, 0));
  Step(3);
  EXPECT_FALSE(rb->IsSimulated());
  // Three steps at an infinite position still give one line.
  EXPECT_EQ(logs.Count(LogLevel::Error), 1);
  o->transform().SetPosition(Vec3(2, 0, 0));
  Step();
  EXPECT_TRUE(rb->IsSimulated());
  EXPECT_EQ(physics().OverlapPoint({2, 0}), o->GetComponent<BoxCollider2D>());
}

TEST_F(Physics2DTest, NonFiniteVelocityAndBadMassAreRefusedWithALogLine) {
  GameObject* o = Box("Ship", {0, 0}, {1, 1}, false, RigidbodyType2D::Dynamic);
  auto* rb = o->GetComponent<Rigidbody2D>();
  rb->SetVelocity({1, 0});
  rb->SetVelocity({kNaN, 0});
  // Read before any Step, so the NaN has to be turned away in SetVelocity itself, leaving the
  // earlier value in place.
  EXPECT_EQ(rb->velocity(), Vec2(1, 0));
  rb->mass = -3;
  Step();
  // One line for the velocity and one for the mass. The body is still simulated despite the bad
  // mass, as its movement along x shows.
  EXPECT_EQ(logs.Count(LogLevel::Error), 2);
  EXPECT_TRUE(logs.Contains("mass", LogLevel::Error));
  EXPECT_GT(o->transform().position().x, 0);
}

TEST_F(Physics2DTest, NonConvexPolygonUsesItsHullWithAWarning) {
  GameObject* o = Make("Arrow");
  auto* poly = o->AddComponent<PolygonCollider2D>();
  // A "V" whose notch at (0, 0.5) lies inside the hull.
  poly->points = {{-1, 1}, {0, 0.5f}, {1, 1}, {0, -1}};
  Step();
  EXPECT_TRUE(poly->IsSimulated());
  EXPECT_EQ(logs.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(logs.Contains("convex hull", LogLevel::Warning));
  // At x = 0 the drawn outline ends at the notch, y = 0.5, while the hull reaches up to y = 1. A
  // hit at 0.8 therefore proves that the hull is in use.
  EXPECT_EQ(physics().OverlapPoint({0, 0.8f}), poly);
}

TEST_F(Physics2DTest, PolygonWithManyCornersIsSplitButActsAsOne) {
  GameObject* o = Make("Round");
  auto* poly = o->AddComponent<PolygonCollider2D>();
  // Drops whatever points the component starts with, so the outline is exactly the 20 corners
  // added here, 18 degrees apart on the unit circle.
  poly->points.clear();
  for (int i = 0; i < 20; ++i) {
    const float a = 2 * math::kPi * static_cast<float>(i) / 20;
    poly->points.push_back(Vec2(std::cos(a), std::sin(a)));
  }
  Step();
  EXPECT_TRUE(poly->IsSimulated());
  EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
  for (Vec2 p : {Vec2(0, 0), Vec2(0.9f, 0), Vec2(-0.6f, 0.6f), Vec2(0, -0.9f)})
    EXPECT_EQ(physics().OverlapPoint(p), poly) << p.x << ", " << p.y;
  // This point is about 1.02 from the centre, just outside the circle but inside its bounding
  // square, so a test against bounds alone would wrongly hit.
  EXPECT_EQ(physics().OverlapPoint({0.72f, 0.72f}), nullptr);
  // The collider must be listed once, not once for each piece that contains the point.
  EXPECT_THAT(physics().OverlapPointAll({0, 0}), ::testing::ElementsAre(poly));
}

}  // namespace
}  // namespace tf::test
