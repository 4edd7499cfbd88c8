/*
 * Switches the motor's canControl off and on from rays cast at the detection points. OnEnable
 * gathers the points and fills in an unset Controller or Attacker from the parents. Update then
 * sets the switch from Obstructed() while the vertical axis is not zero and no attack is running.
 */
#include "game/combat/obstruction_detector.h"

#include <algorithm>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "game/combat/attack_trigger.h"
#include "packages/actionkit/character_motor.h"
#include "packages/touchcontrols/touch_input.h"

namespace tf::game {

TF_REGISTER_COMPONENT(ObstructionDetector);

void ObstructionDetector::Describe(ClassBuilder<ObstructionDetector>& b) {
  b.Field("obstructionDistance", &ObstructionDetector::obstructionDistance)
      .Field("obstacleTags", &ObstructionDetector::obstacleTags)
      .Field("obstructionPoints", &ObstructionDetector::obstructionPoints)
      .Field("Controller", &ObstructionDetector::Controller)
      .Field("Attacker", &ObstructionDetector::Attacker);
}

void ObstructionDetector::OnEnable() {
  gameObject().SetName("ObstructionPointsParent");
  // Each enabling appends the children again, as the scene data expects.
  for (GameObject* child : transform().children()) obstructionPoints.push_back(child);
  if (!Controller) Controller = GetComponentInParent<actionkit::CharacterMotor>();
  if (!Attacker) Attacker = GetComponentInParent<AttackTriggerC>();
}

void ObstructionDetector::Update() {
  actionkit::CharacterMotor* motor = Controller.Get();
  if (!motor) return;
  // With the stick at rest canControl keeps its last value, so a blocked player stays blocked
  // until the axis moves.
  if (touch::TouchInput::GetAxis(world(), "Vertical") == 0) return;
  // During an Immobile swing the attack controller owns the switch; it turns it back on itself.
  if (AttackTriggerC* attacker = Attacker.Get(); attacker && attacker->isAttacking) return;
  // Pulling back at -0.5 passes the zero test above, and Obstructed() returns false for it, so
  // control returns and the player can back away.
  motor->canControl = !Obstructed();
}

bool ObstructionDetector::Obstructed() {
  // Without tags or points nothing can block, so Update turns control on at the next push.
  if (obstacleTags.empty() || obstructionPoints.empty()) return false;
  if (touch::TouchInput::GetAxis(world(), "Vertical") <= 0) return false;
  for (const ObjectRef& point : obstructionPoints) {
    const GameObject* p = point.Get();
    // A point whose object no longer resolves is passed over.
    if (!p) continue;
    const Transform& t = p->transform();
    const auto hit = physics::Raycast(world(), t.position(), t.forward(), obstructionDistance);
    if (!hit || !hit->gameObject) continue;
    const std::string& tag = hit->gameObject->tag();
    if (std::find(obstacleTags.begin(), obstacleTags.end(), tag) != obstacleTags.end()) return true;
  }
  return false;
}

}  // namespace tf::game
