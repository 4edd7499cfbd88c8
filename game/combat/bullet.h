#pragma once
// A plain test bullet: steps 0.1 units along its forward axis every frame (a fixed step, not per
// second), goes after 10 s, and takes an object named "Cube" with it when it touches one.

#include "engine/core/component.h"

namespace tf::game {

class Bullet : public Component {
  TF_COMPONENT(Bullet, Component)
 public:
  static constexpr float kStepPerFrame = 0.1f;
  static constexpr float kLifetime = 10.0f;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  void Touch(GameObject& other);
};

}  // namespace tf::game
