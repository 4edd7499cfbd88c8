/*
 * Registers the UI rectangle component and computes its place inside a parent rect from anchors,
 * pivot, offset and size delta.
 */
#include "engine/ui/ui_rect.h"

#include "engine/core/component_registration.h"

namespace tf {

TF_REGISTER_COMPONENT(UiRect);

void UiRect::Describe(ClassBuilder<UiRect>& b) {
  b.Field("anchorMin", &UiRect::anchorMin)
      .Field("anchorMax", &UiRect::anchorMax)
      .Field("pivot", &UiRect::pivot)
      .Field("anchoredPosition", &UiRect::anchoredPosition)
      .Field("sizeDelta", &UiRect::sizeDelta);
}

Rect UiRect::Place(const Rect& parent) const {
  return Place(parent, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta);
}

Rect UiRect::Place(const Rect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition,
                        Vec2 sizeDelta) {
  const Vec2 lo = parent.min() + parent.size() * anchorMin;
  const Vec2 hi = parent.min() + parent.size() * anchorMax;
  // Anchors at 0 and 1 in an 800-wide parent with a delta of -20 give 780.
  const Vec2 size = (hi - lo) + sizeDelta;
  // The pivot sits at the point between the anchors that the pivot names, moved by the offset.
  const Vec2 pivotAt = lo + (hi - lo) * pivot + anchoredPosition;
  // With both anchors and pivot at 0.5, size 100 and no offset, an 800-wide parent at 0 gives 400
  // - 50 = 350.
  const Vec2 min = pivotAt - size * pivot;
  return {min.x, min.y, size.x, size.y};
}

}  // namespace tf
