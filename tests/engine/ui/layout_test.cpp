// Rect placement from anchors and pivots, canvas scaling, and nested layout through the system.

#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

namespace tf::test {
namespace {

// Pins down where UI rects end up, first through static calls with no world behind them, then
// through a full fixture step, and last for a grid arranged directly. The first tests check the
// arithmetic that turns anchors and pivots into rects and screen sizes into scale factors. The
// fixture tests build a canvas with objects under it, call Step so that layout runs, and only then
// read screenRect in window pixels. Rects have their origin at the bottom left with y growing
// upward. Comparisons go through a 1e-3 tolerance, and the label names the failing case.
void ExpectRect(const Rect& got, const Rect& want, const char* label) {
  EXPECT_NEAR(got.x, want.x, 1e-3) << label;
  EXPECT_NEAR(got.y, want.y, 1e-3) << label;
  EXPECT_NEAR(got.width, want.width, 1e-3) << label;
  EXPECT_NEAR(got.height, want.height, 1e-3) << label;
}

TEST(UiRectPlace, AnchorsPivotsOffsetsAndSizes) {
  const Rect parent{100, 50, 400, 300};
  struct Case {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    Rect want;
  };
  // Size is the anchor span times the parent size plus sizeDelta, and the pivot then decides which
  // point of that size sits at the anchor point plus the offset. For "top strip" the width is 400
  // - 20 = 380 and the height 0 + 30. The pivot's y is 50 + 300 - 5 = 345, and with pivot y 1 the
  // strip hangs below it, from 315.
  const Case cases[] = {
      {"stretch with a 10 margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {110, 60, 380, 280}},
      {"stretch, pivot and offset move it", {0, 0}, {1, 1}, {0, 0}, {5, -5}, {0, 0}, {105, 45, 400, 300}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 40}, {110, 70, 50, 40}},
      {"top-right corner, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 40}, {440, 300, 50, 40}},
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 40}, {275, 180, 50, 40}},
      {"centred, pivot bottom-left", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {50, 40}, {300, 200, 50, 40}},
      {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {-20, 30}, {110, 315, 380, 30}},
      {"right half", {0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {300, 50, 200, 300}},
  };
  for (const Case& c : cases)
    ExpectRect(UiRect::Place(parent, c.anchorMin, c.anchorMax, c.pivot, c.position, c.sizeDelta), c.want, c.name);
}

TEST(CanvasScale, ScalesWithScreenMatchingHeight) {
  struct Case {
    Vec2 screen;
    float match;
    float scale;
    Vec2 canvasSize;
  };
  // With match 1 the factor is screen height over reference height, so 1080 / 720 = 1.5. With
  // match 0 it is the width ratio, 2560 / 1280 = 2, which leaves 1080 / 2 = 540 units of height.
  // In the last row both ratios are 0.5, so the blend cannot change the result.
  const Case cases[] = {
      {{1280, 720}, 1, 1.0f, {1280, 720}},
      {{1920, 1080}, 1, 1.5f, {1280, 720}},
      {{2560, 1080}, 1, 1.5f, {2560 / 1.5f, 720}},  // wide screen: same height, more width
      {{2560, 1080}, 0, 2.0f, {1280, 540}},         // matching width instead
      {{640, 360}, 0.5f, 0.5f, {1280, 720}},
  };
  for (const Case& c : cases) {
    const float k = ui::CanvasScaleFactor(c.screen, {1280, 720}, c.match);
    EXPECT_NEAR(k, c.scale, 1e-4) << c.screen.x << "x" << c.screen.y;
    const Vec2 size = ui::CanvasSize(c.screen, k);
    EXPECT_NEAR(size.x, c.canvasSize.x, 1e-2);
    EXPECT_NEAR(size.y, c.canvasSize.y, 1e-2);
  }
  // The two conversions undo each other: 960 / 1.5 = 640 going in and 640 * 1.5 = 960 coming back.
  EXPECT_EQ(ui::WindowToCanvas({960, 540}, 1.5f), Vec2(640, 360));
  EXPECT_EQ(ui::CanvasToWindow({640, 360}, 1.5f), Vec2(960, 540));
  // A degenerate screen never divides by zero.
  EXPECT_EQ(ui::CanvasScaleFactor({0, 0}, {1280, 720}, 1), 1.0f);
}

class UiLayout : public UiFixture {};

TEST_F(UiLayout, NestedRectsFollowTheCanvasScale) {
  SetScreen(1920, 1080);
  Canvas* canvas = MakeCanvas("Canvas");
  GameObject* panel = Make("Panel", &canvas->gameObject());
  auto* pr = panel->AddComponent<UiRect>();
  pr->sizeDelta = {400, 300};  // centred by default
  GameObject* child = MakeBox("Child", panel, {10, 10, 100, 50});
  GameObject* filler = Make("Filler", panel);  // no rect: fills its parent
  GameObject* inner = MakeBox("Inner", filler, {0, 0, 20, 20});
  // Rects are read only after a step. At scale 1.5 the canvas is 1280x720 units, so the centred
  // panel starts at (440, 210) units, which is (660, 315) pixels.
  Step();
  ExpectRect(pr->screenRect(), {660, 315, 600, 450}, "panel");
  // The child's 10 unit inset becomes 15 pixels from the panel's corner: 660 + 15 = 675 and 315 +
  // 15 = 330.
  ExpectRect(child->GetComponent<UiRect>()->screenRect(), {675, 330, 150, 75}, "child");
  ExpectRect(inner->GetComponent<UiRect>()->screenRect(), {660, 315, 30, 30}, "inner");
}

// The player's UI scale replaces the canvas's scaling with the screen, in layout and in hit tests
// alike; a scale the window cannot hold is held to the automatic one, and 0 goes back to it.
TEST_F(UiLayout, TheScaleOverrideSizesScreenCanvasesAndPressesFollowIt) {
  SetScreen(1920, 1080);
  Canvas* canvas = MakeCanvas("Canvas");
  GameObject* panel = Make("Panel", &canvas->gameObject());
  auto* pr = panel->AddComponent<UiRect>();
  pr->sizeDelta = {400, 300};
  int left = 0, right = 0;
  MakeButton("Left", panel, {0, 0, 200, 300}, &left);
  MakeButton("Right", panel, {200, 0, 200, 300}, &right);
  // The rows share one canvas, so each override has to replace the one before it. The closing 0
  // must give 1080 / 720 = 1.5 again.
  struct Case {
    float override, pixelsPerUnit;
  } cases[] = {{1.0f, 1.0f}, {0.75f, 0.75f}, {2.0f, 1.5f} /* held to what 1080 lines hold */, {0, 1.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.override);
    ui().SetScaleOverride(c.override);
    Step();
    const float k = c.pixelsPerUnit;
    EXPECT_FLOAT_EQ(ui().ScreenScale(*canvas), k);
    EXPECT_FLOAT_EQ(ui().OverlayScale(1080, 720), k) << "the HUD's overlays follow the canvases";
    // The panel stays centred on (960, 540) while its size follows k. At 0.75 it is 300x225 pixels
    // starting at (810, 427.5).
    ExpectRect(pr->screenRect(), {960 - 200 * k, 540 - 150 * k, 400 * k, 300 * k}, "panel");
    // Both counters restart for each scale, so the checks below see just this round's tap.
    left = right = 0;
    // Just right of the panel's middle: the right button at this scale, whatever it was before.
    Tap({960 + 20 * k, 540});
    EXPECT_EQ(right, 1);
    EXPECT_EQ(left, 0);
  }
}

TEST_F(UiLayout, ObjectScaleActsAboutThePivotAndCarriesToChildren) {
  Canvas* canvas = MakeCanvas("Canvas");
  GameObject* panel = Make("Panel", &canvas->gameObject());
  auto* pr = panel->AddComponent<UiRect>();
  pr->sizeDelta = {400, 200};
  // Halving about the centred pivot keeps the middle at (640, 360), so 400x200 becomes 200x100
  // starting at (540, 310). The child shrinks with it and still touches the panel's corner.
  panel->transform().SetLocalScale({0.5f, 0.5f, 1});
  GameObject* child = MakeBox("Child", panel, {0, 0, 100, 100});
  Step();
  ExpectRect(pr->screenRect(), {540, 310, 200, 100}, "panel");
  ExpectRect(child->GetComponent<UiRect>()->screenRect(), {540, 310, 50, 50}, "child");
}

TEST_F(UiLayout, WideScreenAnchorsToTheEdges) {
  SetScreen(2560, 1080);
  Canvas* canvas = MakeCanvas("Canvas");
  GameObject* corner = Make("Corner", &canvas->gameObject());
  auto* r = corner->AddComponent<UiRect>();
  // The pivot shares the anchors' corner, so the offset is measured from the object's own
  // top-right corner and its size grows down and to the left.
  r->anchorMin = r->anchorMax = r->pivot = Vec2(1, 1);
  r->anchoredPosition = {-20, -20};
  r->sizeDelta = {100, 60};
  Step();
  // 20 reference units from the top-right corner, at 1.5 pixels per unit.
  ExpectRect(r->screenRect(), {2560 - 30 - 150, 1080 - 30 - 90, 150, 90}, "corner");
}

}  // namespace
}  // namespace tf::test

#include "engine/ui/grid_layout.h"

namespace tf::test {
namespace {

TEST(GridLayoutTest, CellsGoRowByRowFromTheTopLeftAroundTheCentre) {
  World world;
  GameObject* grid = world.CreateObject("grid");
  GridLayout* layout = grid->AddComponent<GridLayout>();
  layout->cellSize = {100, 50};
  layout->spacing = {10, 20};
  layout->columns = 3;
  std::vector<GameObject*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(world.CreateObject("c" + std::to_string(i), grid));
  cells[4]->SetActive(false);  // hidden cells take no place
  // Arrange is called directly, with no UI system or step involved. The cells were created without
  // a UiRect, and the visible ones have one afterwards.
  layout->Arrange();
  // Dereferences the UiRect unchecked, so it may be called only for the visible cells 0 to 3; the
  // hidden cell 4 has none.
  auto at = [&](int i) { return cells[static_cast<size_t>(i)]->GetComponent<UiRect>()->anchoredPosition; };
  // 3 columns over 320 units (100 + 10 + 100 + 10 + 100), 2 rows over 120 (50 + 20 + 50).
  EXPECT_EQ(at(0), Vec2(-110, 35));
  // Positions are cell centres measured from the grid's middle. The first column is at -160 + 50 =
  // -110, the third at 160 - 50 = 110, and the top row at 60 - 25 = 35.
  EXPECT_EQ(at(2), Vec2(110, 35));
  // The fourth cell wraps to the second row because columns is 3.
  EXPECT_EQ(at(3), Vec2(-110, -35));
  EXPECT_EQ(cells[0]->GetComponent<UiRect>()->sizeDelta, Vec2(100, 50));
  EXPECT_EQ(cells[4]->GetComponent<UiRect>(), nullptr);
}

}  // namespace
}  // namespace tf::test
