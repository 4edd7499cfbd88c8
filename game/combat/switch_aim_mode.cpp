/*
 * Toggles the aiming type of an attack controller and sets the camera to match. Update calls
 * SwitchMode on the key press, and the same method can be reached by message. The current
 * aimingType is the only state, so a change made elsewhere is respected by the next switch.
 */
#include "game/combat/switch_aim_mode.h"

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/combat/arpg_camera.h"
#include "game/combat/attack_trigger.h"
#include "packages/touchcontrols/touch_input.h"

namespace tf::game {

TF_REGISTER_COMPONENT(SwitchAimModeC);

void SwitchAimModeC::Describe(ClassBuilder<SwitchAimModeC>& b) {
  b.Field("targetHeightNormal", &SwitchAimModeC::targetHeightNormal)
      .Field("targetHeightRayCast", &SwitchAimModeC::targetHeightRayCast);
  b.Message("SwitchMode", &SwitchAimModeC::SwitchMode);
}

void SwitchAimModeC::Update() {
  if (touch::TouchInput::GetKeyDown(world(), Key::P)) SwitchMode();
}

void SwitchAimModeC::SwitchMode() {
  // Searches from near to far: this object, its parents, then the whole world.
  AttackTriggerC* attack = GetComponent<AttackTriggerC>();
  if (!attack) attack = GetComponentInParent<AttackTriggerC>();
  if (!attack) attack = world().FindObjectOfType<AttackTriggerC>();
  if (!attack) return;
  ARPGcameraC* cam = attack->Maincam ? attack->Maincam->GetComponent<ARPGcameraC>() : nullptr;
  if (!cam) cam = world().FindObjectOfType<ARPGcameraC>();
  if (attack->aimingType != AimType::Normal) {
    attack->aimingType = AimType::Normal;
    // The aiming type changes even when no camera is found.
    if (cam) {
      cam->target = &attack->gameObject();
      cam->targetHeight = targetHeightNormal;
      cam->lockOn = false;
    }
  } else {
    attack->aimingType = AimType::Raycast;
    if (cam) {
      // Without a zoom point the camera keeps its present target; only height and lock-on change.
      if (attack->cameraZoomPoint) cam->target = attack->cameraZoomPoint;
      cam->targetHeight = targetHeightRayCast;
      cam->lockOn = true;
    }
  }
}

}  // namespace tf::game
