#pragma once
// Stands a decoration on the ground: on Start its height becomes the active terrain's surface
// under it plus `offset`, so content places reefs, trees and rocks by x and z alone and they stay
// on the ground whatever shape the terrain takes.

#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace tf::game {

class SnapToTerrain : public Component {
  TF_COMPONENT(SnapToTerrain, Component)
 public:
  /// Height above the surface (negative sinks the object into it).
  float offset = 0;

  static void Describe(ClassBuilder<SnapToTerrain>& b);
  void Start() override;
};

}  // namespace tf::game
