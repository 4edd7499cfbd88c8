// Point and ray queries, and the debug outlines.

#include <gmock/gmock.h>

#include "engine/core/game_object.h"
#include "tests/engine/physics2d/physics2d_fixture.h"

namespace tf::test {
namespace {

using ::testing::ElementsAre;

// With both flags false the query must return null; no case sets both, since the two shapes lie
// apart.
struct PointCase {
  const char* name;
  Vec2 point;
  bool hitsBox;     // box 1.2 x 0.8 centred at (2, 1)
  bool hitsCircle;  // circle of radius 0.5 at (-2, 0), scaled by 2 on x (radius 1 then)
};

class OverlapPointEdges : public Physics2DTest, public ::testing::WithParamInterface<PointCase> {};

TEST_P(OverlapPointEdges, HitsInsideAndMissesJustOutside) {
  GameObject* box = Box("Box", {2, 1}, {1.2f, 0.8f}, false);
  GameObject* circle = Circle("Circle", {-2, 0}, 0.5f, true);
  // The larger axis scale sets the radius: 0.5 * max(2, 1) = 1, and the shape stays round. No step
  // runs between this change and the query, so the query itself has to take the new scale into
  // account.
  circle->transform().SetLocalScale(Vec3(2, 1, 1));
  Collider2D* hit = physics().OverlapPoint(GetParam().point);
  // The cast gives the conditional a common type, as box and circle pointers do not convert to
  // each other.
  Collider2D* expected = GetParam().hitsBox      ? static_cast<Collider2D*>(box->GetComponent<BoxCollider2D>())
                         : GetParam().hitsCircle ? circle->GetComponent<CircleCollider2D>()
                                                 : nullptr;
  EXPECT_EQ(hit, expected);
  // The collider's own test has to agree with the world query about the same edges.
  EXPECT_EQ(box->GetComponent<BoxCollider2D>()->OverlapPoint(GetParam().point), GetParam().hitsBox);
}

// Distance kept from an edge on either side: far above float rounding at these coordinates, yet
// small enough to pin each tested edge to a band 0.002 wide.
constexpr float e = 1e-3f;
// Half sizes 0.6 and 0.4 put the box at x 1.4 to 2.6 and y 0.6 to 1.4. The circle reaches x = -3,
// and at 45 degrees its offset is 1 / sqrt(2), about 0.7071 on both axes, hence 0.707 inside and
// 0.708 outside. The diagonal pair would catch a circle stretched into an ellipse or treated as a
// square. Names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverlapPointEdges,
    ::testing::Values(PointCase{"BoxCentre", {2, 1}, true, false},
                      PointCase{"BoxRightEdgeInside", {2.6f - e, 1}, true, false},
                      PointCase{"BoxRightEdgeOutside", {2.6f + e, 1}, false, false},
                      PointCase{"BoxTopEdgeInside", {2, 1.4f - e}, true, false},
                      PointCase{"BoxTopEdgeOutside", {2, 1.4f + e}, false, false},
                      PointCase{"BoxCornerInside", {1.4f + e, 0.6f + e}, true, false},
                      PointCase{"BoxCornerOutside", {1.4f - e, 0.6f - e}, false, false},
                      PointCase{"CircleLeftInside", {-3 + e, 0}, false, true},
                      PointCase{"CircleLeftOutside", {-3 - e, 0}, false, false},
                      PointCase{"CircleDiagonalInside", {-2 + 0.707f - e, 0.707f - e}, false, true},
                      PointCase{"CircleDiagonalOutside", {-2 + 0.708f + e, 0.708f + e}, false, false},
                      PointCase{"Nowhere", {0, 0}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Pointer picking: the sprite nearest the camera (smallest z) wins; layers filter.
TEST_F(Physics2DTest, OverlapPointPrefersTheNearestSpriteAndHonoursTheLayerMask) {
  GameObject* back = Box("Back", {0, 0}, {2, 2}, false);
  GameObject* front = Box("Front", {0.5f, 0}, {2, 2}, true);
  back->transform().SetPosition(Vec3(0, 0, 1));
  front->transform().SetPosition(Vec3(0.5f, 0, -1));
  front->SetLayer(5);
  auto* backBox = back->GetComponent<BoxCollider2D>();
  auto* frontBox = front->GetComponent<BoxCollider2D>();
  // x = 0.2 lies in both boxes, -1 to 1 and -0.5 to 1.5. Front was created second, so returning
  // the first collider made would fail here.
  EXPECT_EQ(physics().OverlapPoint({0.2f, 0}), frontBox);
  EXPECT_THAT(physics().OverlapPointAll({0.2f, 0}), ElementsAre(frontBox, backBox));
  // Clearing bit 5 hides the front box's layer and leaves the others visible.
  EXPECT_EQ(physics().OverlapPoint({0.2f, 0}, ~(1u << 5)), backBox);
  // Front is the trigger, so switching triggers off uncovers the solid box behind it although
  // front is still nearer.
  physics().queriesHitTriggers = false;
  EXPECT_EQ(physics().OverlapPoint({0.2f, 0}), backBox);
}

TEST_F(Physics2DTest, RaycastHitsTheNearerColliderAndMissesThroughTheMask) {
  GameObject* near = Box("Near", {3, 0}, {1, 1}, false);
  GameObject* far = Circle("Far", {6, 0}, 0.5f, false);
  near->SetLayer(2);
  // The near box's left side is at 3 - 0.5 = 2.5, and its normal points back at the ray's origin.
  RaycastHit2D hit = physics().Raycast({0, 0}, {1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider, near->GetComponent<BoxCollider2D>());
  EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
  EXPECT_NEAR(hit.point.x, 2.5f, 1e-4f);
  EXPECT_NEAR(hit.normal.x, -1, 1e-4f);

  // The direction has length 2, yet the distance must come out in world units: 6 - 0.5 = 5.5, not
  // 2.75. The mask drops layer 2, so the ray passes through the near box.
  hit = physics().Raycast({0, 0}, {2, 0}, 100, ~(1u << 2));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider, far->GetComponent<CircleCollider2D>());
  EXPECT_NEAR(hit.distance, 5.5f, 1e-4f);

  EXPECT_FALSE(physics().Raycast({0, 0}, {1, 0}, 2.4f));  // too short
  EXPECT_FALSE(physics().Raycast({0, 0}, {0, 1}));        // wrong way
}

TEST_F(Physics2DTest, DebugLinesOutlineCollidersOnlyWhileSwitchedOn) {
  Box("Box", {1, 2}, {2, 4}, false);
  Step();
  EXPECT_TRUE(physics().debugLines().empty());
  physics().debugDraw = true;
  Step();
  // One line per side of the box.
  const auto& lines = physics().debugLines();
  ASSERT_EQ(lines.size(), 4u);
  // Comparing the extremes keeps the test independent of which corner the outline starts at and
  // which way round it goes. The box at (1, 2) sized 2 by 4 must span 0 to 2 and 0 to 4.
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (const DebugLine2D& l : lines) {
    for (Vec3 p : {l.from, l.to}) {
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
  }
  EXPECT_NEAR(minX, 0, 1e-5f);
  EXPECT_NEAR(maxX, 2, 1e-5f);
  EXPECT_NEAR(minY, 0, 1e-5f);
  EXPECT_NEAR(maxY, 4, 1e-5f);
  physics().debugDraw = false;
  // The step after switching off has to empty the list, or the old outline would stay.
  Step();
  EXPECT_TRUE(physics().debugLines().empty());
}

}  // namespace
}  // namespace tf::test
