#pragma once
// Key P flips the attack controller between normal aiming (camera on the player, lock-on off) and
// ray-cast aiming (camera on the zoom point, lock-on on), with a camera target height for each.

#include "engine/core/component.h"

namespace tf::game {

class SwitchAimModeC : public Component {
  TF_COMPONENT(SwitchAimModeC, Component)
 public:
  float targetHeightNormal = 1.6f;
  float targetHeightRayCast = 1.2f;

  static void Describe(ClassBuilder<SwitchAimModeC>& b);

  void Update() override;
  /// Flips the aiming mode (Algorithms of the aim switch).
  void SwitchMode();
};

}  // namespace tf::game
