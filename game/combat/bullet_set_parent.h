#pragma once
// A swing or breath that moves with its attacker: it becomes a child of the carrier's shooter,
// lives for its duration and stops at the first wall unless it penetrates.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace tf::game {

class BulletSetParentC : public Component {
  TF_COMPONENT(BulletSetParentC, Component)
 public:
  float duration = 1;
  /// Stays alive when it touches a wall.
  bool penetrate = false;
  /// Forces the orientation `rotationSetTo` (Euler degrees) at start-up.
  bool setRotation = false;
  Vec3 rotationSetTo{0};
  /// Taken from the damage carrier at start-up; shown at a wall.
  TemplateRef hitEffect;

  static void Describe(ClassBuilder<BulletSetParentC>& b);

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace tf::game
