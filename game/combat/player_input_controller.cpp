/*
 * Feeds the swim controller its speed once a frame, worked out from the world's run mode and the
 * vertical stick. Start fills the handles that are still empty from the own object, and Update
 * then recomputes the speed from scratch. The run mode belongs to PlayerMecanimAnimationC, so a
 * toggle there shows in the speed at the next Update here.
 */
#include "game/combat/player_input_controller.h"

#include <cmath>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "game/combat/player_mecanim_animation.h"
#include "game/combat/underwater_controller.h"
#include "packages/touchcontrols/touch_input.h"

namespace tf::game {

TF_REGISTER_COMPONENT(PlayerInputControllerC);

void PlayerInputControllerC::Describe(ClassBuilder<PlayerInputControllerC>& b) {
  b.Field("walkSpeed", &PlayerInputControllerC::walkSpeed)
      .Field("sprintSpeed", &PlayerInputControllerC::sprintSpeed)
      .Field("walkBackSpeed", &PlayerInputControllerC::walkBackSpeed)
      .Field("maxStamina", &PlayerInputControllerC::maxStamina)
      .Field("staminaRecover", &PlayerInputControllerC::staminaRecover)
      .Field("staminaRecoverDelay", &PlayerInputControllerC::staminaRecoverDelay)
      .Field("swimController", &PlayerInputControllerC::swimController)
      .Field("controller", &PlayerInputControllerC::controller);
}

void PlayerInputControllerC::Start() {
  if (!controller) controller = GetComponent<CharacterController>();
  if (!swimController) swimController = GetComponent<UnderwaterControllerC>();
  if (!swimController)
    log::Warning("PlayerInputControllerC on '" + gameObject().name() + "' has no UnderwaterControllerC to drive");
}

float PlayerInputControllerC::SpeedFor(bool running, float vertical) const {
  // With the default speeds, run mode with the stick at -0.5 gives 12, since the sign is dropped
  // and the threshold itself counts; 0.49 gives 6.
  return running && std::fabs(vertical) >= kSprintStick ? sprintSpeed : walkSpeed;
}

void PlayerInputControllerC::Update() {
  World& w = world();
  // While time is stopped the swim controller keeps the last speed it was given.
  if (w.time().timeScale() == 0) return;
  UnderwaterControllerC* swim = swimController.Get();
  // Silent, because Start has already warned about this case.
  if (!swim) return;
  swim->swimSpeed = SpeedFor(PlayerMecanimAnimationC::IsRunning(w), touch::TouchInput::GetAxis(w, "Vertical"));
}

}  // namespace tf::game
