#pragma once
// A showcase model the player turns by dragging with the secondary pointer button; otherwise it
// spins slowly about its own up axis. It turns per physics step, so the idle spin follows the
// physics rate.

#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace tf::game {

class RotateObjectWithSwipe : public Component {
  TF_COMPONENT(RotateObjectWithSwipe, Component)
 public:
  float horizontalSpeed = 1;
  float verticalSpeed = 1;
  /// Degrees per physics step while nobody drags.
  float rotationSpeed = 0.25f;

  static void Describe(ClassBuilder<RotateObjectWithSwipe>& b);
  void FixedUpdate() override;
};

}  // namespace tf::game
