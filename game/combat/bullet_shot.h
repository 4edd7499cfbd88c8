#pragma once
// A straight-flying shot: moves along its own direction at a constant speed for its lifetime and
// is removed by the first enemy it touches.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace tf::game {

class BulletShotC : public Component {
  TF_COMPONENT(BulletShotC, Component)
 public:
  /// Units per second.
  float Speed = 20;
  /// Flight direction in the object's own frame.
  Vec3 relativeDirection{0, 0, 1};
  /// Seconds before removal.
  float duration = 1;
  /// Taken from the damage carrier at start-up.
  TemplateRef hitEffect;

  static void Describe(ClassBuilder<BulletShotC>& b);

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace tf::game
