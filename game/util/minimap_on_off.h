#pragma once
// Shows or hides the minimap: the M key (on the touch-control input) or a scene button toggles the
// minimap camera object.

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/core/type_info.h"

namespace tf::game {

class MinimapOnOffC : public Component {
  TF_COMPONENT(MinimapOnOffC, Component)
 public:
  /// The minimap camera object.
  ObjectRef minimapCam;

  static void Describe(ClassBuilder<MinimapOnOffC>& b);

  void Update() override;
  /// Switches the minimap camera object on when it is off, and off when it is on.
  void OnOffCamera();
};

}  // namespace tf::game
