#pragma once
// One group of enemies for the player-side spawner: the templates, the reach of the drop and the
// pause before each enemy appears.

#include <vector>

#include "engine/core/reflect.h"

namespace tf::game {

struct EnemyData {
  /// The enemy templates; the last one is never picked.
  std::vector<TemplateRef> Enemies;
  /// Upper bound of the offset from the player along x and z (the lower bound is 50).
  float Radius = 0;
  /// Seconds before each enemy appears.
  float delay = 2;

  static void Describe(RecordBuilder<EnemyData>& b);
};

}  // namespace tf::game
