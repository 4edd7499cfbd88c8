/*
 * Derives the canvas from the window's height and shifts rectangles by their anchor's share of the
 * size difference.
 */
#include "packages/touchcontrols/reference_canvas.h"

namespace tf::touch {

ReferenceCanvas ReferenceCanvas::ForWindow(Vec2 windowPixels) {
  ReferenceCanvas c;
  if (!(windowPixels.x > 0 && windowPixels.y > 0)) return c;
  c.scale = windowPixels.y / kReferenceHeight;
  // A 2400x1080 window has scale 1.5 and a 1600x720 canvas; anchor x 1 then moves a rectangle 320
  // units right.
  c.size = Vec2(windowPixels.x / c.scale, kReferenceHeight);
  return c;
}

Vec4 ReferenceCanvas::Place(Vec4 rect, Vec2 anchor) const {
  const Vec2 extra = size - Vec2(kReferenceWidth, kReferenceHeight);
  return Vec4(rect.x + anchor.x * extra.x, rect.y + anchor.y * extra.y, rect.z, rect.w);
}

}  // namespace tf::touch
