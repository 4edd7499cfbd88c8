#pragma once
// Arranges the active children of its object in a grid of equal cells, row by row from the top
// left, centred in the parent's rect; children added at run time (a level grid) find their place
// on the next frame.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace tf {

class GridLayout : public Component {
  TF_COMPONENT(GridLayout, Component)

 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing{10, 10};
  /// Cells per row (at least 1).
  int columns = 5;

  static void Describe(ClassBuilder<GridLayout>& b);
  void LateUpdate() override { Arrange(); }
  /// Places the children now.
  void Arrange();
};

}  // namespace tf
