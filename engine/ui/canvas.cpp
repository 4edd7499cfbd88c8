/*
 * Computes a canvas's scale and edge opacity from the screen size, without keeping any state
 * between calls.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registration.h"

namespace tf {

TF_REGISTER_COMPONENT(Canvas);

void Canvas::Describe(ClassBuilder<Canvas>& b) {
  b.Field("renderMode", &Canvas::renderMode)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("worldScale", &Canvas::worldScale)
      .Field("edgeFade", &Canvas::edgeFade)
      .Field("hideUnderScreenUi", &Canvas::hideUnderScreenUi);
}

float Canvas::EdgeAlpha(Vec2 point, Vec2 screen) const {
  if (!(edgeFade > 0)) return 1;
  const float toEdge = std::min(std::min(point.x, screen.x - point.x), std::min(point.y, screen.y - point.y));
  // The ramp is a share of the screen height on all four sides: with edgeFade 0.1 and height 1080
  // it is 108 pixels, so a point 54 pixels from the nearest edge gets 0.5.
  const float ramp = edgeFade * screen.y;
  if (!(toEdge > 0) || !(ramp > 0)) return 0;
  return std::min(1.0f, toEdge / ramp);
}

float Canvas::ScaleFactor(Vec2 screenPixels) const {
  return ui::CanvasScaleFactor(screenPixels, referenceResolution, matchWidthOrHeight);
}

namespace ui {

float CanvasScaleFactor(Vec2 screen, Vec2 reference, float match) {
  // Keeps zero sizes out of the divisions and logarithms below.
  if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
  // Blending in log space keeps the result between the two ratios for any aspect.
  const float t = std::clamp(match, 0.0f, 1.0f);
  // Ratios 2 (width) and 0.5 (height) give logs 1 and -1; match 0.5 blends them to 0, so the scale
  // is 1, not the plain average 1.25.
  const float logW = std::log2(screen.x / reference.x), logH = std::log2(screen.y / reference.y);
  return std::exp2(logW + (logH - logW) * t);
}

}  // namespace ui
}  // namespace tf
