/*
 * Alternates between idling and moving straight ahead, with one timer, wait_, measuring the time
 * in either state. RandomTurning starts a move and GoIdle ends it; both reset the timer and switch
 * the animation, so the state, clip and timer change together. Movement goes through the character
 * controller if there is an enabled one, or else through the rigidbody. A collision with an
 * obstacle enters the same cycle through RandomTurning.
 */
#include "game/creatures/my_patrolling_ai_script.h"

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody.h"
#include "game/creatures/global_condition.h"
#include "game/creatures/vehicle_movement.h"

namespace tf::game {

namespace {
constexpr float kPoseFade = 0.2f;
constexpr int kGroundLayer = 0;
}  // namespace

TF_REGISTER_COMPONENT(MyPatrollingAIScript);

void MyPatrollingAIScript::Describe(ClassBuilder<MyPatrollingAIScript>& b) {
  b.Field("isMecanim", &MyPatrollingAIScript::isMecanim)
      .Field("speed", &MyPatrollingAIScript::speed)
      .Field("movingAnimation", &MyPatrollingAIScript::movingAnimation)
      .Field("idleAnimation", &MyPatrollingAIScript::idleAnimation)
      .Field("mainModel", &MyPatrollingAIScript::mainModel)
      .Field("idleDuration", &MyPatrollingAIScript::idleDuration)
      .Field("moveDuration", &MyPatrollingAIScript::moveDuration)
      .Field("freeze", &MyPatrollingAIScript::freeze);
}

void MyPatrollingAIScript::Start() {
  if (!mainModel) mainModel = ObjectRef(&gameObject());
  controller_ = GetComponent<CharacterController>();
  body_ = GetComponent<Rigidbody>();
}

void MyPatrollingAIScript::Update() {
  if (freeze || GlobalConditionC::Globals(world()).freezeAll) {
    // This zeroes the timer on every frozen frame, so after the freeze the creature idles for a
    // full idleDuration before it sets off.
    GoIdle();
    return;
  }
  const float dt = world().time().deltaTime();
  if (state_ == kMoving) Move(dt);
  // Turning sets wait_ back to 0, so the next test leaves the new move alone unless moveDuration
  // is 0 or less. With the default durations the creature idles for about 2 seconds, then moves
  // for about 3.
  if (wait_ >= idleDuration && state_ == kIdle) RandomTurning();
  if (wait_ >= moveDuration && state_ == kMoving) GoIdle();
  wait_ += dt;
}

void MyPatrollingAIScript::Move(float dt) {
  const Vec3 step = transform().forward() * speed * dt;
  // A disabled controller falls through to the rigidbody instead of stopping the creature.
  if (CharacterController* c = controller_.Get(); c && c->enabled()) {
    c->Move(step);
    return;
  }
  Rigidbody* rb = body_.Get();
  if (!rb) return;  // neither: it turns and animates in place
  const double stepTime = world().time().fixedTime();
  // Several frames can pass within one physics step while the transform stays where it was.
  // Starting again from it would let each frame's target replace the last one and lose distance.
  // At speed 4 with two frames of 0.01 seconds, the target is 0.04 ahead after the first and 0.08
  // after the second.
  const Vec3 from = stepTime == pendingStepTime_ ? pendingTarget_ : transform().position();
  pendingTarget_ = from + step;
  pendingStepTime_ = stepTime;
  rb->MovePosition(pendingTarget_);
}

void MyPatrollingAIScript::RandomTurning() {
  Random& random = world().random();
  const int yaw = random.Range(0, 360);
  const int pitch = random.Range(kPitchMin, kPitchMaxExcluded);
  const Vec3 now = transform().eulerAngles();
  const bool keepsPitch = gameObject().name().find("Swimmer") != std::string::npos || gameObject().CompareTag("Vehicle");
  // A vehicle still on its route keeps the heading its waypoints gave it.
  const VehicleMovement* route = GetComponent<VehicleMovement>();
  // Only the rotation is skipped for a driving vehicle; the move and its timer still start below,
  // so it keeps rolling along its route.
  if (!(route && route->enabled() && route->driving()))
    transform().SetEulerAngles({keepsPitch ? now.x : static_cast<float>(pitch), static_cast<float>(yaw), now.z});
  SetWalking(true);
  wait_ = 0;
  state_ = kMoving;
}

void MyPatrollingAIScript::GoIdle() {
  SetWalking(false);
  wait_ = 0;
  state_ = kIdle;
}

void MyPatrollingAIScript::SetWalking(bool walking) {
  const std::string& clip = walking ? movingAnimation : idleAnimation;
  GameObject* model = mainModel ? mainModel.Get() : &gameObject();
  // A missing clip name also leads to the state machine, so a creature without legacy clips can
  // still animate.
  if (isMecanim || clip.empty()) {
    Animator* a = GetComponent<Animator>();
    if (!a) a = model->GetComponent<Animator>();
    if (a) a->SetBool("walk", walking);
    return;
  }
  if (Animation* legacy = model->GetComponent<Animation>()) legacy->CrossFade(clip, kPoseFade);
}

void MyPatrollingAIScript::OnCollisionEnter(const Collision& collision) {
  const GameObject* other = collision.gameObject;
  if (!other) return;
  // The ground is touched all the time; everything else (including a "Terrain" on another layer)
  // is an obstacle to turn away from.
  if (other->name().find("Terrain") != std::string::npos && other->layer() == kGroundLayer) return;
  // This also restarts the timer, so a bump gives a full moveDuration in the new direction and
  // sets an idle creature moving.
  RandomTurning();
}

}  // namespace tf::game
