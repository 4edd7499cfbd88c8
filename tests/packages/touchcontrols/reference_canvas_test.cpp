/*
 * Checks the mapping between window pixels and a canvas that is 720 units high whatever the
 * window, with its width following the window's shape. ForWindow fixes scale and size; ToReference
 * and ToWindow convert points both ways, and Place shifts a rect laid out for 1280x720 towards its
 * anchor.
 */
#include "packages/touchcontrols/reference_canvas.h"

#include <gtest/gtest.h>

namespace tf::touch {
namespace {

TEST(ReferenceCanvas, ScalesByWindowHeight) {
  struct Case {
    Vec2 window;
    float scale;
    float canvasWidth;
    Vec2 windowPoint;
    Vec2 referencePoint;
  };
  const Case cases[] = {
      {{1280, 720}, 1.0f, 1280, {640, 360}, {640, 360}},          // identity
      {{1920, 1080}, 1.5f, 1280, {960, 540}, {640, 360}},         // same shape, 1.5x
      {{2560, 1080}, 1.5f, 2560 / 1.5f, {2560, 1080}, {2560 / 1.5f, 720}},  // wide: more canvas
      {{960, 720}, 1.0f, 960, {480, 0}, {480, 0}},                // narrow
  };
  for (const Case& c : cases) {
    ReferenceCanvas canvas = ReferenceCanvas::ForWindow(c.window);
    EXPECT_FLOAT_EQ(canvas.scale, c.scale) << c.window.x << "x" << c.window.y;
    EXPECT_NEAR(canvas.size.x, c.canvasWidth, 1e-3f);
    EXPECT_FLOAT_EQ(canvas.size.y, 720);
    Vec2 r = canvas.ToReference(c.windowPoint);
    EXPECT_NEAR(r.x, c.referencePoint.x, 1e-3f);
    EXPECT_NEAR(r.y, c.referencePoint.y, 1e-3f);
    Vec2 back = canvas.ToWindow(r);
    EXPECT_NEAR(back.x, c.windowPoint.x, 1e-3f);
  }
}

TEST(ReferenceCanvas, AnchorKeepsControlsToTheirCorner) {
  const Vec4 rightButton(1100, 40, 120, 120);
  ReferenceCanvas same = ReferenceCanvas::ForWindow({1920, 1080});
  EXPECT_EQ(same.Place(rightButton, {1, 0}), rightButton);
  ReferenceCanvas wide = ReferenceCanvas::ForWindow({2560, 1080});
  Vec4 placed = wide.Place(rightButton, {1, 0});
  // The canvas is 2560 / 1.5 = 1706.67 wide, 426.67 more than 1280, so x becomes 1526.67. An
  // anchor of 0 takes no share of the extra width.
  EXPECT_NEAR(placed.x, 1100 + (2560 / 1.5f - 1280), 1e-3f);  // still 60 units from the right edge
  EXPECT_EQ(wide.Place(rightButton, {0, 0}), rightButton);
}

TEST(ReferenceCanvas, BadWindowSizeFallsBackToTheReference) {
  // A height of 0 would give scale 0 and a division by zero in ToReference.
  ReferenceCanvas c = ReferenceCanvas::ForWindow({0, 0});
  EXPECT_EQ(c.scale, 1.0f);
  EXPECT_EQ(c.size, Vec2(1280, 720));
}

}  // namespace
}  // namespace tf::touch
