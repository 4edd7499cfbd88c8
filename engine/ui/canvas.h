#pragma once
// The root of a UI tree, drawn over the 3D view. Layout happens in reference units: the canvas is
// scaled with the screen size from its reference resolution, matching the height by default, so
// a 1280x720 layout fills a 1920x1080 window at 1.5 and keeps its height on wider screens.
// A world-space canvas instead floats at its object's position as the main camera sees it (name
// tags, health bars): its own rect is its size, and it shrinks with distance.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace tf {

/// ScreenSpaceOverlay fills the screen; WorldSpace sits at the canvas object's world position.
enum class CanvasRenderMode { ScreenSpaceOverlay, WorldSpace };

class Canvas : public Component {
  TF_COMPONENT(Canvas, Component)

 public:
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  /// Higher orders draw later, on top, and take the pointer first.
  int sortingOrder = 0;
  Vec2 referenceResolution{1280, 720};
  /// 0 matches the width, 1 the height, values between blend them logarithmically.
  float matchWidthOrHeight = 1;
  /// WorldSpace: world units per reference unit (a 100-unit-wide bar at 0.01 is one unit across).
  float worldScale = 0.01f;
  /// WorldSpace: fades the canvas towards the screen's edges. Its alpha grows from 0 with its
  /// projected point on an edge to 1 at this share of the screen height inside it; a point off the
  /// screen is not drawn. 0 (the default) draws at full alpha wherever it is.
  float edgeFade = 0;
  /// WorldSpace: not drawn while its rect meets a screen canvas's widget (anything that takes the
  /// pointer), so a name plate never shows through a HUD panel.
  bool hideUnderScreenUi = false;

  /// WorldSpace: the alpha of a canvas whose point projects to `point` (window pixels) on a
  /// screen of `screenPixels` under `edgeFade`: 0 at or beyond an edge, 1 well inside.
  float EdgeAlpha(Vec2 point, Vec2 screenPixels) const;

  /// Window pixels per reference unit for a screen of `screenPixels`.
  float ScaleFactor(Vec2 screenPixels) const;

  static void Describe(ClassBuilder<Canvas>& b);
};

namespace ui {

/// Window pixels per reference unit ("scale with screen size").
float CanvasScaleFactor(Vec2 screenPixels, Vec2 referenceResolution, float matchWidthOrHeight);
/// A point in window pixels (origin bottom-left) in canvas reference units (same origin).
inline Vec2 WindowToCanvas(Vec2 windowPoint, float scale) { return scale > 0 ? windowPoint / scale : windowPoint; }
inline Vec2 CanvasToWindow(Vec2 canvasPoint, float scale) { return canvasPoint * scale; }
/// The canvas's size in reference units on a screen (wider than the reference on wide screens).
inline Vec2 CanvasSize(Vec2 screenPixels, float scale) { return WindowToCanvas(screenPixels, scale); }

}  // namespace ui
}  // namespace tf

TF_ENUM_NAMES(tf::CanvasRenderMode, "ScreenSpaceOverlay", "WorldSpace");
