#pragma once
// Which layers never meet, from scene data: on Awake it tells the world's physics to ignore each
// listed pair of layers. The rules stay with the world (across scene loads too) until changed.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace tf {

/// Two layers (0..31) whose colliders pass through each other without events.
struct IgnoredLayerPair {
  int layerA = 0;
  int layerB = 0;

  static void Describe(RecordBuilder<IgnoredLayerPair>& b) {
    b.Field("layerA", &IgnoredLayerPair::layerA).Field("layerB", &IgnoredLayerPair::layerB);
  }
};

class PhysicsLayerRules : public Component {
  TF_COMPONENT(PhysicsLayerRules, Component)

 public:
  std::vector<IgnoredLayerPair> ignore;

  void Awake() override;

  static void Describe(ClassBuilder<PhysicsLayerRules>& b);
};

}  // namespace tf
