// World-space canvases: placed where the main camera sees their object and sized by distance,
// skipped behind the camera or without one, never taking the pointer, and drawn before screen
// canvases.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "tests/engine/ui/ui_fixture.h"

namespace tf::test {
namespace {

void ExpectRect(const Rect& got, const Rect& want, float eps = 1e-2f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.width, want.width, eps);
  EXPECT_NEAR(got.height, want.height, eps);
}

// The bounding box of what one component drew (empty when it drew nothing).
Rect Bounds(const std::vector<UiVertex>& vertices) {
  if (vertices.empty()) return {};
  Vec2 lo = vertices[0].position, hi = lo;
  for (const UiVertex& v : vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

class WorldCanvasTest : public UiFixture {
 protected:
  static constexpr Vec2 kScreen{1280, 720};

  void SetUp() override {
    // The camera maps onto the render system's screen size; the UI gets the same one.
    ScreenSize& s = world().State<ScreenSize>();
    s.width = static_cast<int>(kScreen.x);
    s.height = static_cast<int>(kScreen.y);
    SetScreen(kScreen.x, kScreen.y);
    GameObject* eye = Make("Eye");
    eye->SetTag("MainCamera");
    camera = eye->AddComponent<Camera>();
  }

  /// A world canvas of `size` reference units at `position`, with a solid image filling it.
  Canvas* MakeWorldCanvas(const std::string& name, Vec3 position, Vec2 size = {200, 40}, Vec2 pivot = Vec2(0.5f)) {
    Canvas* c = MakeCanvas(name);
    c->renderMode = CanvasRenderMode::WorldSpace;
    c->transform().SetPosition(position);
    auto* r = c->gameObject().AddComponent<UiRect>();
    r->sizeDelta = size;
    r->pivot = pivot;
    c->gameObject().AddComponent<Image>();
    return c;
  }

  /// Where a camera-facing box of `worldSize` with its `pivot` at `position` lands on the screen.
  Rect Projected(Vec3 position, Vec2 worldSize, Vec2 pivot) const {
    const Vec3 lo = position - Vec3(worldSize * pivot, 0);
    const Vec3 hi = lo + Vec3(worldSize, 0);
    const Vec3 a = camera->WorldToScreenPoint(lo), b = camera->WorldToScreenPoint(hi);
    return {a.x, a.y, b.x - a.x, b.y - a.y};
  }

  Rect DrawnRect(const Canvas& c) { return Bounds(ui().VerticesOf(*c.gameObject().GetComponent<Image>())); }

  Camera* camera = nullptr;
};

TEST_F(WorldCanvasTest, DrawsWhereTheCameraSeesABoxOfItsWorldSize) {
  struct Case {
    const char* what;
    Vec3 position;
    Vec2 size;
    Vec2 pivot;
    float worldScale;
  };
  const Case cases[] = {
      {"straight ahead", {0, 0, 10}, {200, 40}, {0.5f, 0.5f}, 0.01f},
      {"off to the upper right", {3, 1.5f, 10}, {200, 40}, {0.5f, 0.5f}, 0.01f},
      {"lower left, farther", {-4, -2, 25}, {200, 40}, {0.5f, 0.5f}, 0.01f},
      {"pivot at the bottom centre sits on the point", {1, 2, 8}, {100, 20}, {0.5f, 0}, 0.01f},
      {"a larger world scale", {0, 0, 10}, {100, 10}, {0.5f, 0.5f}, 0.05f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas* canvas = MakeWorldCanvas(c.what, c.position, c.size, c.pivot);
    canvas->worldScale = c.worldScale;
    Step();
    const Rect want = Projected(c.position, c.size * c.worldScale, c.pivot);
    ExpectRect(DrawnRect(*canvas), want);
    ExpectRect(canvas->gameObject().GetComponent<UiRect>()->screenRect(), want);
    world().DestroyImmediate(&canvas->gameObject());
  }
}

TEST_F(WorldCanvasTest, HalvesInSizeWhenItsDistanceDoubles) {
  Canvas* canvas = MakeWorldCanvas("Bar", {0, 0, 10});
  Step();
  const Rect near = DrawnRect(*canvas);
  canvas->transform().SetPosition({0, 0, 20});
  Step();
  const Rect far = DrawnRect(*canvas);
  ASSERT_GT(near.width, 1);
  EXPECT_NEAR(far.width, near.width / 2, 1e-3);
  EXPECT_NEAR(far.height, near.height / 2, 1e-3);
  // Both stay centred on the screen's centre, where the point projects.
  EXPECT_NEAR(near.center().x, 640, 1e-3);
  EXPECT_NEAR(far.center().y, 360, 1e-3);
}

TEST_F(WorldCanvasTest, ChildrenLayOutInsideItAsOnAScreenCanvas) {
  Canvas* canvas = MakeWorldCanvas("Bar", {2, 1, 10}, {200, 40}, {0, 0});
  GameObject* fill = MakeBox("Fill", &canvas->gameObject(), {10, 5, 100, 30});
  fill->AddComponent<Image>();
  Step();
  // A child at (10, 5) sized 100x30 units covers that part of the 2x0.4-unit box.
  const Vec3 base{2, 1, 10};
  const Rect want = Projected(base + Vec3(0.1f, 0.05f, 0), {1.0f, 0.3f}, {0, 0});
  ExpectRect(fill->GetComponent<UiRect>()->screenRect(), want);
  ExpectRect(Bounds(ui().VerticesOf(*fill->GetComponent<Image>())), want);
}

TEST_F(WorldCanvasTest, DrawsNothingBehindTheCameraOrWithoutAMainCamera) {
  struct Case {
    const char* what;
    Vec3 position;
    bool untagCamera;
    bool disableCamera;
  };
  const Case cases[] = {
      {"behind the camera", {0, 0, -10}, false, false},
      {"nearer than the near clip plane", {0, 0, 0.2f}, false, false},
      {"on the camera", {0, 0, 0}, false, false},
      {"no main camera", {0, 0, 10}, true, false},
      {"the main camera disabled", {0, 0, 10}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    camera->gameObject().SetTag(c.untagCamera ? "Untagged" : "MainCamera");
    camera->SetEnabled(!c.disableCamera);
    Canvas* canvas = MakeWorldCanvas(c.what, c.position);
    Step();
    EXPECT_TRUE(ui().VerticesOf(*canvas->gameObject().GetComponent<Image>()).empty());
    EXPECT_TRUE(ui().drawList().vertices().empty());
    world().DestroyImmediate(&canvas->gameObject());
  }
  // The same canvas draws once the camera is back.
  camera->gameObject().SetTag("MainCamera");
  camera->SetEnabled(true);
  Canvas* canvas = MakeWorldCanvas("Back", {0, 0, 10});
  Step();
  EXPECT_FALSE(ui().VerticesOf(*canvas->gameObject().GetComponent<Image>()).empty());
}

TEST_F(WorldCanvasTest, NeverTakesThePointer) {
  Canvas* canvas = MakeWorldCanvas("Bar", {0, 0, 10});
  int clicks = 0;
  Button* button = MakeButton("Press me", &canvas->gameObject(), {0, 0, 200, 40}, &clicks);
  const Vec2 centre{640, 360};
  Press(centre);
  EXPECT_FALSE(ui().PressTakenByUi());
  EXPECT_FALSE(ui().PointerOverUi(centre));
  EXPECT_NE(button->state(), ButtonState::Pressed);
  Release(centre);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(ui().VerticesOf(*button->gameObject().GetComponent<Image>()).empty()) << "it is still drawn";

  // The same tree as a screen canvas does take it, so the press above really was on the button.
  canvas->renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  Step();
  Tap(button->gameObject().GetComponent<UiRect>()->screenRect().center());
  EXPECT_EQ(clicks, 1);
}

TEST_F(WorldCanvasTest, DrawsBeforeScreenCanvasesAndFarthestFirst) {
  Canvas* hud = MakeCanvas("Hud", -5);
  MakeBox("Panel", &hud->gameObject(), {0, 0, 50, 50})->AddComponent<Image>();
  Canvas* near = MakeWorldCanvas("Near", {0, 0, 5});
  near->sortingOrder = 100;
  Canvas* far = MakeWorldCanvas("Far", {1, 0, 30});
  far->sortingOrder = -100;
  MakeWorldCanvas("Middle", {-1, 0, 12});
  Step();
  std::vector<std::string> order;
  for (const DrawnElement& e : ui().drawnElements())
    if (e.source) order.push_back(e.source->gameObject().name());
  EXPECT_EQ(order, (std::vector<std::string>{"Far", "Middle", "Near", "Panel"}));

  // Moving the near one behind the far one swaps them.
  near->transform().SetPosition({0, 0, 40});
  Step();
  order.clear();
  for (const DrawnElement& e : ui().drawnElements())
    if (e.source) order.push_back(e.source->gameObject().name());
  EXPECT_EQ(order, (std::vector<std::string>{"Near", "Far", "Middle", "Panel"}));
}

TEST_F(WorldCanvasTest, StaysOnItsObjectWhenTheUiScreenIsScaledFromTheCameras) {
  // A UI fed twice the camera's pixels (a high-density drawable, say) keeps the bar on its point.
  SetScreen(kScreen.x * 2, kScreen.y * 2);
  const Vec3 at{2, -1, 10};
  Canvas* canvas = MakeWorldCanvas("Bar", at);
  Step();
  const Rect inCamera = Projected(at, {2.0f, 0.4f}, Vec2(0.5f));
  ExpectRect(DrawnRect(*canvas), {inCamera.x * 2, inCamera.y * 2, inCamera.width * 2, inCamera.height * 2});
}

// Name plates fade out towards the screen's edges: full alpha in the middle and until the fade
// band (12 % of the screen height, 86.4 px here), less the nearer the edge, gone past it.
TEST_F(WorldCanvasTest, EdgeFadeLowersAlphaTowardsTheEdgeAndDropsOffScreenPlates) {
  Canvas* canvas = MakeWorldCanvas("Plate", {0, 0, 10}, {40, 10});
  canvas->edgeFade = 0.12f;
  canvas->gameObject().GetComponent<Image>()->color = {1, 1, 1, 0.8f};
  // World x at distance 10 for a screen x: the half-width 640 px spans 10 tan(30 deg) 16/9 units.
  const float unitsPerPixel = 10 * std::tan(glm::radians(30.0f)) / 360;
  auto alphaAt = [&](float screenX) -> int {
    canvas->transform().SetPosition({(screenX - 640) * unitsPerPixel, 0, 10});
    Step();
    const std::vector<UiVertex> v = ui().VerticesOf(*canvas->gameObject().GetComponent<Image>());
    return v.empty() ? -1 : v[0].color.a;
  };
  const int full = 204;  // 0.8 of 255: the fade multiplies the image's own alpha
  EXPECT_EQ(alphaAt(640), full) << "centre";
  EXPECT_EQ(alphaAt(1280 - 100), full) << "inside the fade band's reach";
  const int half = alphaAt(1280 - 43.2f);
  EXPECT_NEAR(half, full / 2, 2) << "half-way through the band";
  const int nearEdge = alphaAt(1280 - 8);
  EXPECT_GT(nearEdge, 0);
  EXPECT_LT(nearEdge, half);
  EXPECT_NEAR(alphaAt(20), alphaAt(1260), 1) << "the left edge fades as the right one";
  EXPECT_EQ(alphaAt(1300), -1) << "its point off the screen: not drawn, though the plate's edge would show";
  EXPECT_EQ(alphaAt(-30), -1);

  // Text fades with the images.
  Text* name = MakeBox("Name", &canvas->gameObject(), {0, 0, 40, 10})->AddComponent<Text>();
  name->text = "Eel";
  alphaAt(1280 - 43.2f);
  const std::vector<UiVertex> glyphs = ui().VerticesOf(*name);
  ASSERT_FALSE(glyphs.empty());
  EXPECT_NEAR(glyphs[0].color.a, 255 / 2, 2);

  // Without a fade the same plate draws at full alpha at the edge.
  canvas->edgeFade = 0;
  EXPECT_EQ(alphaAt(1280 - 8), full);
}

TEST_F(WorldCanvasTest, APlateMeetingAHudWidgetIsLeftOutWhenItAsksToBe) {
  Canvas* hud = MakeCanvas("Hud");
  MakeBox("Score", &hud->gameObject(), {540, 600, 200, 80})->AddComponent<Image>();  // top centre
  Canvas* plate = MakeWorldCanvas("Plate", {0, 0, 10}, {60, 20});
  plate->hideUnderScreenUi = true;
  auto drawn = [&] { return !ui().VerticesOf(*plate->gameObject().GetComponent<Image>()).empty(); };
  Step();
  EXPECT_TRUE(drawn()) << "in the middle of the screen, clear of the panel";

  const float unitsPerPixel = 10 * std::tan(glm::radians(30.0f)) / 360;
  plate->transform().SetPosition({0, (640 - 360) * unitsPerPixel, 10});  // into the score panel
  Step();
  EXPECT_FALSE(drawn());

  // The panel switched off hides nothing.
  hud->gameObject().transform().children()[0]->SetActive(false);
  Step();
  EXPECT_TRUE(drawn());

  // A plate that does not ask draws (under the HUD, which comes later in the list).
  hud->gameObject().transform().children()[0]->SetActive(true);
  plate->hideUnderScreenUi = false;
  Step();
  EXPECT_TRUE(drawn());
}

}  // namespace
}  // namespace tf::test
