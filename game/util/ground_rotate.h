#pragma once
// A ground plate (menus, the shop's stand) that turns slowly about the world's up axis.

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace tf::game {

/// Rotates the object about the world up axis by 5 degrees per second.
class GroundRotate : public Component {
  TF_COMPONENT(GroundRotate, Component)
 public:
  static constexpr float kDegreesPerSecond = 5;

  void Start() override;
  void Update() override;

 private:
  ObjectRef own_;  // stored when the component first becomes active
};

}  // namespace tf::game
