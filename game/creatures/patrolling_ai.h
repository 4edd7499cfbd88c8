#pragma once
// The patrol: a creature wanders while its enemy AI has no chase going: it moves straight ahead
// for a while, idles, turns to a random heading and sets off again, and turns away from what it
// bumps into. In run mode (the flight of a passive creature) it moves faster and turns at every
// stop without idling.

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace tf {
class Animator;
class CharacterController;
}  // namespace tf

namespace tf::game {

class EnemyAiBase;
struct CreatureAnim;

class PatrollingAiC : public Component {
  TF_COMPONENT(PatrollingAiC, Component)
 public:
  float walkSpeed = 1.5f;
  float runSpeed = 2.5f;
  /// Current speed; set to walkSpeed or runSpeed at every turn.
  float speed = 4;
  /// The creature's enemy AI: its AIsetC, or else its AiSwimC.
  Ref<EnemyAiBase> ai;
  /// 0 idle, 1 moving.
  int32_t state = 0;
  /// A random turn changes only the heading and keeps the pitch.
  bool OnlyUseY = true;
  std::string movingAnimation, walkAnimation, idleAnimation;
  ObjectRef mainModel;
  float idleDuration = 2;
  float moveDuration = 3;
  /// Copied into idleDuration at every walk turn.
  float Duration = 0;
  bool useMecanim = false;
  Ref<Animator> animator;
  /// Run mode (flight).
  bool Run = false;
  /// Seconds in the current state.
  float wait = 0;
  /// An object of this creature that other components hide; not used here.
  ObjectRef Target;
  ObjectRef Player;
  /// 1 once the forced turn of run mode has been made.
  int32_t i = 0;

  static constexpr int32_t kIdle = 0;
  static constexpr int32_t kMoving = 1;

  static void Describe(ClassBuilder<PatrollingAiC>& b);

  void Start() override;
  void Update() override;
  void OnControllerColliderHit(const ControllerColliderHit& hit) override;

  /// A new random heading (and pitch unless OnlyUseY), the walk or run clip, and off it goes.
  void RandomTurning();

 private:
  void GoIdle();
  CreatureAnim Anim() const;

  Ref<CharacterController> controller_;
  bool warnedNoController_ = false;
};

}  // namespace tf::game
