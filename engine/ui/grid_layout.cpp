/*
 * Counts the active children, derives the block's size from them and gives each its cell in child
 * order. Inactive children take no cell, so later ones close up.
 */
#include "engine/ui/grid_layout.h"

#include <algorithm>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_rect.h"

namespace tf {

TF_REGISTER_COMPONENT(GridLayout);

void GridLayout::Describe(ClassBuilder<GridLayout>& b) {
  b.Field("cellSize", &GridLayout::cellSize).Field("spacing", &GridLayout::spacing).Field("columns", &GridLayout::columns);
}

void GridLayout::Arrange() {
  const int cols = std::max(1, columns);
  int count = 0;
  for (GameObject* child : transform().children()) count += child->activeSelf() ? 1 : 0;
  const int rows = (count + cols - 1) / cols;
  const int usedCols = std::min(cols, count);
  // With seven active children, five columns, 100-unit cells and spacing 10, there are 2 rows, the
  // step is 110 and the first cell's centre lands at (-220, 55).
  const Vec2 step = cellSize + spacing;
  // The block of cells is centred on the parent's centre.
  const Vec2 origin(-0.5f * (static_cast<float>(usedCols) * step.x - spacing.x) + 0.5f * cellSize.x,
                    0.5f * (static_cast<float>(rows) * step.y - spacing.y) - 0.5f * cellSize.y);
  int i = 0;
  for (GameObject* child : transform().children()) {
    if (!child->activeSelf()) continue;
    UiRect* rect = child->GetComponent<UiRect>();
    if (!rect) rect = child->AddComponent<UiRect>();
    rect->anchorMin = rect->anchorMax = rect->pivot = Vec2(0.5f);
    rect->sizeDelta = cellSize;
    // In that grid i = 6 is column 1 of row 1, at (-110, -55).
    rect->anchoredPosition = origin + Vec2(static_cast<float>(i % cols) * step.x, -static_cast<float>(i / cols) * step.y);
    ++i;
  }
}

}  // namespace tf
