// The minimap: its camera above the target draws into the texture its display shows, markers land
// where their objects are (north up, kept on the edge or left out beyond it), hidden markers leave
// the map, icons are laid in marker order, and nothing is drawn while the display is hidden.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/null_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/render/texture_library.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "packages/minimap/minimap.h"
#include "packages/minimap/minimap_marker.h"
#include "tests/support/world_fixture.h"

namespace tf::minimap {
namespace {

// Away from the origin and different on each axis, so a position measured from the world origin or
// with axes swapped does not pass by chance.
const Vec3 kPlayerAt{100, 60, 50};

// Builds a HUD of canvas, panel and display, with the player outside it. `map` stays null until
// MakeMinimap runs, and ShownAs reads through it, so a test has to call MakeMinimap first.
class MinimapTest : public test::WorldFixture {
 protected:
  MinimapTest() {
    render = &world().AddSystem<RenderSystem>(std::make_unique<NullRenderer>());
    GameObject* canvas = Make("HUD");
    canvas->AddComponent<Canvas>();
    panel = Make("MapPanel", canvas);
    panel->AddComponent<UiRect>();
    display = Make("Map", panel);
    display->AddComponent<UiRect>();
    display->AddComponent<Image>();
    player = Make("Player");
    player->transform().SetPosition(kPlayerAt);
  }

  /// A minimap following the player, shown in `display`; woken by the next step.
  Minimap* MakeMinimap(int32_t resolution = 128) {
    // Created dormant so that target, display, range and resolution are all set before Activate
    // lets the component wake and use them.
    GameObject* o = world().CreateDormant("Minimap Camera", nullptr);
    map = o->AddComponent<Minimap>();
    map->target = player;
    map->display = display;
    map->range = 40;
    map->resolution = resolution;
    world().Activate(o);
    return map;
  }

  // The offset counts from the player's starting place, not from where the player is now, so a
  // marker stays behind when the player moves.
  MinimapMarker* MakeMarker(const std::string& name, const Vec3& offset, bool keepOnEdge = false, int32_t order = 0) {
    GameObject* o = Make(name);
    o->transform().SetPosition(kPlayerAt + offset);
    auto* marker = o->AddComponent<MinimapMarker>();
    marker->keepOnEdge = keepOnEdge;
    marker->order = order;
    return marker;
  }

  /// Where `marker` showed in the last frame, or nothing.
  const Minimap::ShownMarker* ShownAs(const MinimapMarker* marker) const {
    // Markers are compared by address only. The result points into the map's own list, so ask
    // again after each Step.
    for (const Minimap::ShownMarker& s : map->shownMarkers())
      if (s.marker == marker) return &s;
    return nullptr;
  }

  /// The marker icons under the display that are switched on, in drawing order.
  std::vector<UiRect*> ShownIcons() const {
    // Children come in sibling order, which is also the drawing order. Spare icons are children
    // too, but switched off, and are skipped.
    std::vector<UiRect*> out;
    for (GameObject* child : display->transform().children())
      if (child->activeSelf()) out.push_back(child->GetComponent<UiRect>());
    return out;
  }

  RenderSystem* render = nullptr;
  GameObject* panel = nullptr;
  GameObject* display = nullptr;
  GameObject* player = nullptr;
  Minimap* map = nullptr;
};

TEST_F(MinimapTest, MarkersLandWhereTheirObjectsAreNorthUp) {
  struct Case {
    const char* what;
    Vec3 offset;
    bool keepOnEdge;
    bool shown;
    Vec2 at;
    bool onEdge;
  };
  // The map spans 40 units each way; the edge band starts at 92 % of that.
  const float e = 0.5f + 0.5f * Minimap::kEdgeInset;
  // A place on the map is 0.5 + offset / 80, from x and z; height plays no part. So x = 20 gives
  // 0.75 and z = -10 gives 0.375. For the far north-east marker, offset / range is (2, 1), which
  // is scaled down as a whole to (inset, inset / 2). Clamping each axis by itself would put both
  // on the inset and lose the direction.
  const Case cases[] = {
      {"east, halfway", {20, 0, 0}, false, true, {0.75f, 0.5f}, false},
      {"north, halfway", {0, 0, 20}, false, true, {0.5f, 0.75f}, false},
      {"south-west, below the player", {-20, -30, -10}, false, true, {0.25f, 0.375f}, false},
      {"far east, not kept", {80, 0, 0}, false, false, {}, false},
      {"far east, kept on the edge", {80, 0, 0}, true, true, {e, 0.5f}, true},
      {"far north-east, kept, pointing the way", {80, 0, 40}, true, true, {e, 0.5f + 0.25f * Minimap::kEdgeInset}, true},
      {"inside the map, kept, not moved", {-10, 0, 30}, true, true, {0.375f, 0.875f}, false},
  };
  MakeMinimap();
  std::vector<MinimapMarker*> markers;
  // Made in the order of the cases, so markers[i] belongs to cases[i].
  for (const Case& c : cases) markers.push_back(MakeMarker(c.what, c.offset, c.keepOnEdge));
  Step();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const Minimap::ShownMarker* s = ShownAs(markers[i]);
    ASSERT_EQ(s != nullptr, c.shown);
    // A case that expects no marker has nothing further to compare, and `s` is null.
    if (!s) continue;
    EXPECT_NEAR(s->position.x, c.at.x, 1e-4f);
    EXPECT_NEAR(s->position.y, c.at.y, 1e-4f);
    EXPECT_EQ(s->onEdge, c.onEdge);
  }
  // One icon per shown marker, anchored at its place.
  const std::vector<UiRect*> icons = ShownIcons();
  // Six of the seven cases are shown. Icons and shown markers share one order, which the
  // comparison by index below relies on.
  ASSERT_EQ(icons.size(), map->shownMarkers().size());
  for (size_t i = 0; i < icons.size(); ++i) {
    // Equal minimum and maximum anchors pin the icon to a point of the display instead of
    // stretching it.
    EXPECT_EQ(icons[i]->anchorMin, map->shownMarkers()[i].position);
    EXPECT_EQ(icons[i]->anchorMax, map->shownMarkers()[i].position);
  }

  // The camera follows the player: a marker that stays put moves across the map.
  player->transform().SetPosition(kPlayerAt + Vec3(20, 0, 0));
  Step();
  // The first marker was 20 east of the player; with the player moved 20 east it is at the centre,
  // 0.5.
  EXPECT_NEAR(ShownAs(markers[0])->position.x, 0.5f, 1e-4f);
  EXPECT_NEAR(map->transform().position().x, kPlayerAt.x + 20, 1e-4f);
  EXPECT_NEAR(map->transform().position().y, kPlayerAt.y + map->height, 1e-4f);
}

TEST_F(MinimapTest, HiddenMarkersLeaveTheMapAndComeBack) {
  MakeMinimap();
  MinimapMarker* marker = MakeMarker("Checkpoint", {5, 0, 5});
  GameObject* holder = Make("Level");
  MinimapMarker* child = MakeMarker("Enemy marker", {-5, 0, 5});
  // Under the holder, this marker can be hidden by a parent while its own object stays switched
  // on.
  child->gameObject().transform().SetParent(holder);
  MinimapMarker* gone = MakeMarker("Removed", {0, 0, -5});
  Step();
  ASSERT_EQ(map->shownMarkers().size(), 3u);

  struct Case {
    const char* what;
    // Both functions get all the objects and use the one their case is about. `show` undoes
    // `hide`, so each case starts again from three shown markers.
    void (*hide)(MinimapMarker&, GameObject&, MinimapMarker&);
    void (*show)(MinimapMarker&, GameObject&, MinimapMarker&);
  };
  const Case cases[] = {
      {"its object switched off", [](MinimapMarker& m, GameObject&, MinimapMarker&) { m.gameObject().SetActive(false); },
       [](MinimapMarker& m, GameObject&, MinimapMarker&) { m.gameObject().SetActive(true); }},
      {"the marker disabled", [](MinimapMarker& m, GameObject&, MinimapMarker&) { m.SetEnabled(false); },
       [](MinimapMarker& m, GameObject&, MinimapMarker&) { m.SetEnabled(true); }},
      {"a parent switched off", [](MinimapMarker&, GameObject& h, MinimapMarker&) { h.SetActive(false); },
       [](MinimapMarker&, GameObject& h, MinimapMarker&) { h.SetActive(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.hide(*marker, *holder, *child);
    // The list and the icons are brought up to date during a frame, so the change is checked only
    // after a step.
    Step();
    EXPECT_EQ(map->shownMarkers().size(), 2u);
    EXPECT_EQ(ShownIcons().size(), 2u) << "the spare icon is switched off";
    c.show(*marker, *holder, *child);
    Step();
    EXPECT_EQ(map->shownMarkers().size(), 3u);
    EXPECT_EQ(ShownIcons().size(), 3u);
  }

  world().Destroy(&gone->gameObject());
  Step(2);
  // The marker is destroyed by now; ShownAs only compares the address and does not read through
  // it.
  EXPECT_EQ(ShownAs(gone), nullptr);
  EXPECT_EQ(map->shownMarkers().size(), 2u);
  // ChildCount includes children that are switched off: three icons exist though two are shown.
  EXPECT_EQ(display->transform().ChildCount(), 3) << "icons are kept for reuse";
}

TEST_F(MinimapTest, IconsTakeTheMarkersLookAndHigherOrdersDrawOver) {
  MakeMinimap();
  // Made first but with the higher order, 10 against 1, so drawing in order of creation would fail
  // the checks below.
  MinimapMarker* self = MakeMarker("Player marker", {0, 0, 0}, false, 10);
  self->icon.name = "ui/ring";
  self->color = {1, 1, 0, 1};
  self->size = 18;
  MinimapMarker* enemy = MakeMarker("Enemy", {3, 0, 0}, false, 1);
  enemy->color = {1, 0, 0, 1};
  enemy->size = 9;
  Step();
  const std::vector<UiRect*> icons = ShownIcons();
  ASSERT_EQ(icons.size(), 2u);
  // Later siblings draw over earlier ones.
  const Image* under = icons[0]->GetComponent<Image>();
  const Image* over = icons[1]->GetComponent<Image>();
  EXPECT_EQ(under->color, enemy->color);
  EXPECT_EQ(icons[0]->sizeDelta, Vec2(9));
  EXPECT_EQ(over->sprite.name, "ui/ring");
  EXPECT_EQ(over->color, self->color);
  EXPECT_EQ(icons[1]->sizeDelta, Vec2(18));
  EXPECT_FALSE(over->raycastTarget) << "icons never take the pointer";

  // 20 passes the other marker's 10, so the enemy moves from the first icon to the second without
  // being added again.
  enemy->order = 20;
  Step();
  EXPECT_EQ(ShownIcons()[1]->GetComponent<Image>()->color, enemy->color) << "the order is read each frame";
}

TEST_F(MinimapTest, TheMapIsDrawnIntoItsTextureOnlyWhileTheDisplayShows) {
  MakeMinimap(128);
  MakeMarker("Checkpoint", {5, 0, 5});
  Step();
  const std::shared_ptr<Texture>& texture = map->texture();
  ASSERT_NE(texture, nullptr);
  EXPECT_TRUE(texture->isRenderTarget());
  EXPECT_EQ(texture->width(), 128);
  // The display's image refers to its sprite by name, so the texture has to be found in the
  // library under that same name.
  EXPECT_EQ(world().State<TextureLibrary>().Get("minimap"), texture) << "registered under its name";
  EXPECT_EQ(display->GetComponent<Image>()->sprite.name, "minimap");
  auto* camera = map->GetComponent<Camera>();
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(camera->orthographic);
  EXPECT_EQ(camera->targetTexture, texture);
  EXPECT_EQ(camera->pixelRect().width, 128) << "the camera's rect is its texture's";
  EXPECT_TRUE(map->drawing());
  // The minimap's camera is the only one made in this test, so the count is 1 when it draws and 0
  // when it does not.
  EXPECT_EQ(render->stats().cameras, 1);

  // The HUD hides the panel: nothing is drawn or laid out.
  panel->SetActive(false);
  Step();
  EXPECT_FALSE(map->drawing());
  EXPECT_EQ(render->stats().cameras, 0);
  panel->SetActive(true);
  Step();
  EXPECT_EQ(render->stats().cameras, 1);

  // Its own object off (the minimap switch): the display hides with it, and comes back with it.
  map->gameObject().SetActive(false);
  Step();
  EXPECT_FALSE(display->activeSelf());
  EXPECT_EQ(render->stats().cameras, 0);
  // The display went off together with the map, so the map has to switch it on again; waiting for
  // it to show would never end.
  map->gameObject().SetActive(true);
  Step();
  EXPECT_TRUE(display->activeSelf());
  EXPECT_EQ(render->stats().cameras, 1);
}

TEST_F(MinimapTest, AResolutionOutOfRangeIsFittedAndSaid) {
  struct Case {
    int32_t asked, used;
  };
  // 0 and 9000 lie outside the limits and are moved to the nearer one; 256 lies within them and is
  // kept.
  for (const Case c : {Case{0, Minimap::kMinResolution}, Case{9000, Minimap::kMaxResolution}, Case{256, 256}}) {
    SCOPED_TRACE(c.asked);
    // Without this a warning from the case before would count for this one.
    logs.Clear();
    // Null on the first pass. Later the old minimap goes at once, so two never share the display
    // and the texture name.
    if (map) world().DestroyImmediate(&map->gameObject());
    MakeMinimap(c.asked);
    // No Step in between: the texture exists as soon as Activate has returned.
    EXPECT_EQ(map->texture()->width(), c.used);
    // A warning is expected exactly when the value was changed, so the fitting size must stay
    // silent.
    EXPECT_EQ(logs.Contains("resolution", LogLevel::Warning), c.asked != c.used);
  }
}

}  // namespace
}  // namespace tf::minimap
