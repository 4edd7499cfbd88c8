// The HUD's arrows towards counted enemies out of view: which edge an arrow sits on, how high along
// it, and the above/below cue; and the HUD component's choice of creatures (counted, alive, in
// range, nearest first).

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "game/combat/edge_arrow.h"
#include "game/combat/enemy_arrows.h"
#include "game/combat/status.h"
#include "tests/support/world_fixture.h"

namespace tf::game {
namespace {

const char* Name(ScreenEdge e) {
  switch (e) {
    case ScreenEdge::None: return "none";
    case ScreenEdge::Left: return "left";
    case ScreenEdge::Right: return "right";
    case ScreenEdge::Top: return "top";
    case ScreenEdge::Bottom: return "bottom";
  }
  return "?";
}

// A level camera at the origin looking along +z over a 1280x720 screen, 60 degrees high; the player
// 5 units ahead of it.
TEST(EdgeArrow, SideAndHeightFollowWhereTheCreatureIs) {
  ArrowView view;
  const Vec3 player(0, 0, 5);
  struct Case {
    const char* what;
    Vec3 target;
    ScreenEdge edge;
    HeightCue height;
    float minY, maxY;  // where along the edge (window pixels from the bottom)
  };
  const Case cases[] = {
      {"in view ahead", {1, 0.5f, 12}, ScreenEdge::None, HeightCue::Level, 0, 0},
      {"far to the right, level", {40, 0, 10}, ScreenEdge::Right, HeightCue::Level, 340, 380},
      {"far to the left, well above", {-40, 12, 10}, ScreenEdge::Left, HeightCue::Above, 400, 672},
      {"to the left, well below", {-40, -12, 10}, ScreenEdge::Left, HeightCue::Below, 48, 320},
      {"straight above the player", {0, 20, 5}, ScreenEdge::Top, HeightCue::Above, 672, 672},
      {"straight below, ahead", {0.5f, -20, 8}, ScreenEdge::Bottom, HeightCue::Below, 48, 48},
      {"behind, a little right", {2, 0, -10}, ScreenEdge::Right, HeightCue::Level, 300, 420},
      {"behind, a little left and above", {-2, 6, -10}, ScreenEdge::Left, HeightCue::Above, 360, 672},
      {"on screen but 3 above: a cue, no arrow", {0, 3, 20}, ScreenEdge::None, HeightCue::Above, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const EdgeArrow a = PlaceEdgeArrow(view, c.target, player);
    EXPECT_STREQ(Name(a.edge), Name(c.edge));
    EXPECT_EQ(a.height, c.height);
    if (c.edge == ScreenEdge::None) continue;
    EXPECT_GE(a.position.y, c.minY);
    EXPECT_LE(a.position.y, c.maxY);
    // On its edge, inside the margin.
    switch (c.edge) {
      case ScreenEdge::Left: EXPECT_FLOAT_EQ(a.position.x, view.margin); break;
      case ScreenEdge::Right: EXPECT_FLOAT_EQ(a.position.x, view.screen.x - view.margin); break;
      case ScreenEdge::Top: EXPECT_FLOAT_EQ(a.position.y, view.screen.y - view.margin); break;
      case ScreenEdge::Bottom: EXPECT_FLOAT_EQ(a.position.y, view.margin); break;
      case ScreenEdge::None: break;
    }
  }
}

TEST(EdgeArrow, TurnsWithTheCamera) {
  ArrowView view;
  view.cameraRotation = math::Euler(0, 90, 0);  // looking along +x
  // What lay ahead of a camera facing +z is now on the left.
  EXPECT_EQ(PlaceEdgeArrow(view, {0, 0, 20}, {0, 0, 0}).edge, ScreenEdge::Left);
  EXPECT_EQ(PlaceEdgeArrow(view, {20, 0, 0}, {0, 0, 0}).edge, ScreenEdge::None);
}

class ArrowsHud : public tf::test::WorldFixture {
 public:
  ArrowsHud() {
    GameObject* cam = Make("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    player = Make("Player");
    player->SetTag("Player");
    player->transform().SetPosition({0, 0, 5});
    arrows = Make("Arrows")->AddComponent<EnemyArrows>();
    world().State<ScreenSize>() = ScreenSize{1280, 720};
  }
  GameObject* Enemy(const char* name, Vec3 at, int32_t health = 100) {
    GameObject* o = Make(name);
    o->SetTag("Enemy");
    o->transform().SetPosition(at);
    o->AddComponent<BoxCollider>();
    auto* s = o->AddComponent<StatusC>();
    s->maxHealth = s->health = health;
    return o;
  }
  GameObject* player = nullptr;
  EnemyArrows* arrows = nullptr;
};

TEST_F(ArrowsHud, PointsAtLiveCountedEnemiesOutOfViewNearestFirst) {
  Enemy("In View", {0, 0, 15});
  Enemy("Right", {30, 0, 10});
  Enemy("Left Near", {-12, 0, 2});
  Enemy("Dead Left", {-10, 0, 5}, 0);
  Enemy("Too Far", {-200, 0, 5});
  GameObject* hidden = Enemy("Hidden", {20, 0, 0});
  hidden->SetActive(false);
  Step();
  arrows->Collect();
  ASSERT_EQ(arrows->arrows().size(), 2u);
  EXPECT_EQ(arrows->arrows()[0].edge, ScreenEdge::Left);   // the nearer one first
  EXPECT_EQ(arrows->arrows()[1].edge, ScreenEdge::Right);
  arrows->maxArrows = 1;
  arrows->Collect();
  EXPECT_EQ(arrows->arrows().size(), 1u);

  // Without a player in play (a briefing), no arrows.
  player->SetActive(false);
  arrows->Collect();
  EXPECT_TRUE(arrows->arrows().empty());
}

}  // namespace
}  // namespace tf::game
