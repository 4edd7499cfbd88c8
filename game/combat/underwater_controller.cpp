/*
 * Moves a character through water and keeps its swim animation in step. Start fills in missing
 * references and chooses between two animation paths, a state machine or a clip player. Each
 * Update reads keys and axes, moves the CharacterController directly and then feeds the chosen
 * path. The two Mecanim messages switch the animator on entering and leaving the water, and
 * contact with a roof from above tilts the character towards its surface.
 */
#include "game/combat/underwater_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"
#include "game/combat/attack_trigger.h"
#include "game/combat/player_mecanim_animation.h"
#include "game/combat/status.h"
#include "packages/actionkit/character_motor.h"
#include "packages/touchcontrols/touch_input.h"

namespace tf::game {

TF_REGISTER_COMPONENT(UnderwaterControllerC);

namespace {

constexpr float kStickDeadBand = 0.1f;  // below this the legacy path picks no direction clip

// The rotation that turns direction `from` onto direction `to` (both unit length).
Quat FromToRotation(const Vec3& from, const Vec3& to) {
  // Rounding can push the dot product of unit vectors slightly past 1, where acos gives NaN, hence
  // the clamp.
  const float d = glm::clamp(glm::dot(from, to), -1.0f, 1.0f);
  // Nearly parallel vectors have a cross product close to zero, which cannot be normalised into an
  // axis, so no rotation is returned.
  if (d > 0.999999f) return Quat(1, 0, 0, 0);
  Vec3 axis = glm::cross(from, to);
  if (glm::dot(axis, axis) < 1e-12f) {
    // Opposite directions: any axis at right angles will do.
    axis = glm::cross(from, std::fabs(from.x) < 0.9f ? math::kRight : math::kUp);
  }
  return glm::angleAxis(std::acos(d), glm::normalize(axis));
}

// Adds the clip to the player when the scene declared it only here.
void EnsureClip(Animation& anim, const AnimationClip& clip) {
  if (clip.name.empty()) return;
  // A clip already known under that name is kept rather than added again.
  if (!anim.State(clip.name)) anim.AddClip(clip);
}

}  // namespace

void UnderwaterControllerC::Describe(ClassBuilder<UnderwaterControllerC>& b) {
  b.Field("motor", &UnderwaterControllerC::motor)
      .Field("swimSpeed", &UnderwaterControllerC::swimSpeed)
      .Field("mainModel", &UnderwaterControllerC::mainModel)
      .Field("swimIdle", &UnderwaterControllerC::swimIdle)
      .Field("swimForward", &UnderwaterControllerC::swimForward)
      .Field("swimRight", &UnderwaterControllerC::swimRight)
      .Field("swimLeft", &UnderwaterControllerC::swimLeft)
      .Field("swimBack", &UnderwaterControllerC::swimBack)
      .Field("animationSpeed", &UnderwaterControllerC::animationSpeed)
      .Field("surfaceExit", &UnderwaterControllerC::surfaceExit)
      .Field("useMecanim", &UnderwaterControllerC::useMecanim)
      .Field("animator", &UnderwaterControllerC::animator)
      .Field("moveHorizontalState", &UnderwaterControllerC::moveHorizontalState)
      .Field("moveVerticalState", &UnderwaterControllerC::moveVerticalState)
      .Field("jumpState", &UnderwaterControllerC::jumpState)
      .Field("controller", &UnderwaterControllerC::controller)
      .Field("stat", &UnderwaterControllerC::stat)
      .Field("UpperLimit", &UnderwaterControllerC::UpperLimit)
      .Field("LowerLimit", &UnderwaterControllerC::LowerLimit);
  b.Message("MecanimEnterWater", &UnderwaterControllerC::MecanimEnterWater);
  b.Message("MecanimExitWater", &UnderwaterControllerC::MecanimExitWater);
}

// Squares the input's length and caps it at 1, which gives finer control at small deflections and
// no extra speed on diagonals. Vertical 0.5 with up 0 gives length 0.25; vertical 1 with up 1 has
// length 1.41 and is cut to 1, about 0.71 on each axis. Zero input returns early, as it would
// divide by zero.
Vec3 UnderwaterControllerC::SwimVector(float vertical, float up) {
  Vec3 d(0, up, vertical);
  const float m = math::Length(d);
  if (m <= 0) return d;
  const float scale = std::min(1.0f, m);
  return d / m * (scale * scale);
}

// The attack controller's setting, when there is one, overrides this component's own useMecanim.
// On the state-machine path the animator and the parameter names are copied from
// PlayerMecanimAnimationC and replace whatever was set here.
void UnderwaterControllerC::ReadAnimationPath() {
  AttackTriggerC* attack = GetComponent<AttackTriggerC>();
  if (attack) useMecanim = attack->useMecanim;
  if (!useMecanim) return;
  if (PlayerMecanimAnimationC* mecanim = GetComponent<PlayerMecanimAnimationC>()) {
    animator = mecanim->animator;
    moveHorizontalState = mecanim->moveHorizontalState;
    moveVerticalState = mecanim->moveVerticalState;
    jumpState = mecanim->jumpState;
  } else {
    log::Warning("UnderwaterControllerC on '" + gameObject().name() +
                 "': the state-machine path needs a PlayerMecanimAnimationC");
  }
}

// References set in the scene win; only empty ones are looked up on this object. The model has to
// be settled before the clips are prepared, because the Animation component is taken from it.
void UnderwaterControllerC::Start() {
  if (!stat) stat = GetComponent<StatusC>();
  if (!controller) controller = GetComponent<CharacterController>();
  if (!motor) motor = GetComponent<actionkit::CharacterMotor>();
  if (CharacterController* cc = controller.Get()) C_Height = cc->height;
  if (!mainModel) {
    AttackTriggerC* attack = GetComponent<AttackTriggerC>();
    mainModel = attack && attack->mainModel ? attack->mainModel.Get() : &gameObject();
  }
  ReadAnimationPath();
  if (!useMecanim) {
    GameObject* model = mainModel.Get();
    Animation* anim = model ? model->GetComponent<Animation>() : nullptr;
    if (anim) {
      for (const AnimationClip* clip : {&swimIdle, &swimForward, &swimRight, &swimLeft, &swimBack})
        EnsureClip(*anim, *clip);
      // The idle clip is left out, so animationSpeed affects only the four direction clips.
      for (const AnimationClip* clip : {&swimForward, &swimRight, &swimLeft, &swimBack})
        if (AnimationState* s = clip->name.empty() ? nullptr : anim->State(clip->name)) s->speed = animationSpeed;
    }
  }
  if (!controller)
    log::Warning("UnderwaterControllerC on '" + gameObject().name() + "' has no CharacterController; it cannot swim");
}

void UnderwaterControllerC::Update() {
  World& w = world();
  if (StatusC* s = stat.Get(); s && s->freeze) {
    // Clears the direction so that the motor does not carry on with the last input while the
    // character is frozen.
    if (actionkit::CharacterMotor* m = motor.Get()) m->inputMoveDirection = Vec3(0);
    return;
  }
  // Time scale 0 means the game is paused: no input is read and the animation values stay as they
  // are.
  if (w.time().timeScale() == 0) return;

  using touch::TouchInput;
  const bool rise = TouchInput::GetKey(w, Key::U);
  const bool dive = TouchInput::GetKey(w, Key::I);
  if (rise && swimUp != kRise) {
    swimUp = kRise;
  } else if (dive && swimUp != kDive) {
    swimUp = kDive;
  } else if (!rise && !dive && swimUp != 0) {
    swimUp = 0;
  }

  const float vertical = TouchInput::GetAxis(w, "Vertical");
  const float horizontal = TouchInput::GetAxis(w, "Horizontal");
  if (CharacterController* cc = controller.Get()) {
    // The vector is in the character's own axes and is rotated into the world before the move, so
    // a tilted character swims along its tilt. Multiplying by deltaTime keeps the speed
    // independent of the frame rate.
    const Vec3 d = SwimVector(vertical, swimUp);
    if (d != Vec3(0)) cc->Move(transform().rotation() * d * swimSpeed * w.time().deltaTime());
  }

  if (useMecanim) {
    if (Animator* a = animator.Get()) {
      a->SetFloat(moveHorizontalState, horizontal);
      a->SetFloat(moveVerticalState, vertical);
    }
  } else {
    AnimateLegacy(horizontal, vertical);
  }
}

// Sideways input takes priority over forward and back: horizontal 0.2 with vertical 0.9 picks
// swimRight. With both axes within 0.1 of zero the idle clip plays. An unnamed clip starts no
// fade, so whatever is playing continues.
void UnderwaterControllerC::AnimateLegacy(float horizontal, float vertical) {
  GameObject* model = mainModel.Get();
  Animation* anim = model ? model->GetComponent<Animation>() : nullptr;
  if (!anim) return;
  const AnimationClip* pick = &swimIdle;
  if (horizontal > kStickDeadBand) {
    pick = &swimRight;
  } else if (horizontal < -kStickDeadBand) {
    pick = &swimLeft;
  } else if (vertical > kStickDeadBand) {
    pick = &swimForward;
  } else if (vertical < -kStickDeadBand) {
    pick = &swimBack;
  }
  if (!pick->name.empty()) anim->CrossFade(pick->name);
}

void UnderwaterControllerC::OnControllerColliderHit(const ControllerColliderHit& hit) {
  // Only landing counts: the surface must face upwards and the character must be moving down.
  if (hit.normal.y <= 0 || hit.moveDirection.y >= 0) return;
  // Roofs are recognised by "Roof" in the object's name, case-sensitive, so renaming scene objects
  // changes this behaviour.
  if (!hit.gameObject || hit.gameObject->name().find("Roof") == std::string::npos) return;
  log::Info("UnderwaterControllerC: touched '" + hit.gameObject->name() + "' from above");
  Transform& t = transform();
  const Quat current = t.rotation();
  // The correction is multiplied on the left because it is computed from world-space directions;
  // it turns the character's up axis onto the surface normal and applies after the current
  // rotation.
  const Quat towards = FromToRotation(t.up(), math::Normalized(hit.normal)) * current;
  // Covers only a share of the angle per contact, so the character leans over gradually instead of
  // snapping to the surface.
  t.SetRotation(math::Slerp(current, towards, kRoofTurnRate * world().time().deltaTime()));
}

// Reads the animation setup again, so the parameter names are current even if they changed after
// Start. The jump flag is cleared before the trigger is set.
void UnderwaterControllerC::MecanimEnterWater() {
  ReadAnimationPath();
  if (Animator* a = animator.Get()) {
    a->SetBool(jumpState, false);
    a->SetTrigger("enterWater");
  }
}

// Relies on the animator and names from the last ReadAnimationPath. The string jumpState serves
// twice, as the bool parameter and as the state to play, so the animator needs both under that
// name.
void UnderwaterControllerC::MecanimExitWater() {
  if (Animator* a = animator.Get()) {
    a->SetBool(jumpState, true);
    a->Play(jumpState);
  }
}

}  // namespace tf::game
