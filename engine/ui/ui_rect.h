#pragma once
// The layout rectangle of a UI object: anchors in the parent's rect, a pivot, an offset and a size
// delta, in canvas reference units. Objects under a canvas without one fill their parent.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/rect.h"

namespace tf {

class UiRect : public Component {
  TF_COMPONENT(UiRect, Component)

 public:
  /// Anchor corners as fractions of the parent rect ((0,0) bottom-left, (1,1) top-right).
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  /// The point of this rect (fractions of its size) that sits at the anchored position.
  Vec2 pivot{0.5f, 0.5f};
  /// Offset of the pivot from the anchor reference point.
  Vec2 anchoredPosition{0, 0};
  /// Size added to the distance between the anchors (the plain size when the anchors meet).
  Vec2 sizeDelta{100, 100};

  /// The rect in window pixels from the last layout (origin bottom-left).
  const Rect& screenRect() const { return screenRect_; }

  /// This rect inside `parent` (both in the parent's units, ignoring scale).
  Rect Place(const Rect& parent) const;
  static Rect Place(const Rect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition,
                         Vec2 sizeDelta);

  static void Describe(ClassBuilder<UiRect>& b);

 private:
  friend class UiSystem;
  Rect screenRect_;
};

}  // namespace tf
