#pragma once
// On a child of the player whose own children are detection points: while the player pushes
// forward, a short ray along each point's forward axis that meets an obstacle-tagged collider
// switches the character motor's control off; pulling back or a clear path switches it on again.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace tf::actionkit {
class CharacterMotor;
}

namespace tf::game {

class AttackTriggerC;

class ObstructionDetector : public Component {
  TF_COMPONENT(ObstructionDetector, Component)
 public:
  float obstructionDistance = 1;
  std::vector<std::string> obstacleTags;
  /// The detection points (children appended each time the component is enabled).
  std::vector<ObjectRef> obstructionPoints;
  /// Default: the motor on a parent.
  Ref<actionkit::CharacterMotor> Controller;
  /// Default: the attack controller on a parent.
  Ref<AttackTriggerC> Attacker;

  static void Describe(ClassBuilder<ObstructionDetector>& b);

  void OnEnable() override;
  void Update() override;

  /// Whether a forward push is blocked now ("Vertical" > 0 and a point's ray meets an obstacle).
  bool Obstructed();
};

}  // namespace tf::game
