#pragma once
// A decoration that keeps turning about its own axes.

#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace tf::game {

/// Rotates the object locally by (rotateX, rotateY, rotateZ) degrees per second.
class RotateObjectC : public Component {
  TF_COMPONENT(RotateObjectC, Component)
 public:
  float rotateX = 0;
  float rotateY = 5;
  float rotateZ = 0;

  static void Describe(ClassBuilder<RotateObjectC>& b);
  void Update() override;
};

}  // namespace tf::game
