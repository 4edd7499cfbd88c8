#pragma once
// A decoration that bobs back and forth: it moves along its own axes and reverses every
// `duration` seconds.

#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace tf::game {

/// Moves the object locally by (moveX, moveY, moveZ) units per second, reversing every duration.
class UpDownObjectC : public Component {
  TF_COMPONENT(UpDownObjectC, Component)
 public:
  float moveX = 0;
  float moveY = 5;
  float moveZ = 0;
  /// Seconds between reversals.
  float duration = 1;

  static void Describe(ClassBuilder<UpDownObjectC>& b);
  void Update() override;

 private:
  float wait_ = 0;
};

}  // namespace tf::game
