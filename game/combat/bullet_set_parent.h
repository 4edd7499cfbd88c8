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

  /// Where a hit object released at `released` settles once it follows an attacker at `attacker`:
  /// it keeps the attacker's own z, so a bite leaves level with the biter along z.
  static Vec3 SettledPosition(const Vec3& released, const Vec3& attacker) { return {released.x, released.y, attacker.z}; }

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace tf::game
