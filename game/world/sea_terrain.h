#pragma once
// The ground of the jungle sea: a sea floor in the middle, a beach rising out of the water all
// round it and jungle hills behind. On Awake it shapes the TerrainCollider and the TerrainRenderer
// on its own object from these few numbers, so what the creatures bump into is what is drawn.
// The grid starts at the object's origin and spans `size` over +x and +z; heights are in world
// units above the object. Scene data lists it before the parts it shapes, so that they wake with
// its heights.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace tf::game {

class SeaTerrain : public Component {
  TF_COMPONENT(SeaTerrain, Component)
 public:
  /// Samples per side, and the side of the square in world units.
  int resolution = 129;
  float size = 400;
  /// Mean height of the sea floor, and how far its dunes rise and fall around it.
  float seaFloor = 40;
  float floorRoughness = 3;
  /// Mean distance from the middle to where the beach begins (it wanders by about a tenth), and
  /// the width of the beach up to `shoreHeight`.
  float seaRadius = 120;
  float beachWidth = 40;
  float shoreHeight = 64;
  /// The tops of the jungle hills towards the borders.
  float hillHeight = 96;
  int seed = 11;

  /// resolution x resolution heights in world units, index z * resolution + x; the same fields
  /// always give the same ground.
  std::vector<float> Heights() const;

  static void Describe(ClassBuilder<SeaTerrain>& b);
  void Awake() override;
};

}  // namespace tf::game
