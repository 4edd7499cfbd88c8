#pragma once
// Chooses the player's swim speed every frame: the walking speed, or the sprinting speed while
// run mode is on and the stick is pushed at least halfway (forwards or backwards).

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/type_info.h"

namespace tf {
class CharacterController;
}

namespace tf::game {

class UnderwaterControllerC;

class PlayerInputControllerC : public Component {
  TF_COMPONENT(PlayerInputControllerC, Component)
 public:
  /// Stick deflection from which run mode sprints.
  static constexpr float kSprintStick = 0.5f;

  float walkSpeed = 6;
  float sprintSpeed = 12;
  /// Kept for scene data: the kit's stamina, back-walk and recovery settings have no effect here.
  float walkBackSpeed = 6;
  float maxStamina = 100;
  float staminaRecover = 1.4f;
  float staminaRecoverDelay = 0.04f;

  /// The swim controller on the own object (found at start-up).
  Ref<UnderwaterControllerC> swimController;
  /// The character controller on the own object (found at start-up).
  Ref<CharacterController> controller;

  static void Describe(ClassBuilder<PlayerInputControllerC>& b);

  void Start() override;
  void Update() override;

  /// The swim speed for run mode `running` and stick value `vertical`.
  float SpeedFor(bool running, float vertical) const;
};

}  // namespace tf::game
