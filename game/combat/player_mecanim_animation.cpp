/*
 * Drives the player's Animator by state and parameter names, from the attack controller's flags,
 * the touch input and calls or messages from other components. Awake claims the state-machine
 * path, Start settles the model and the Animator, and Update mirrors the flags before it looks at
 * input. The run mode is kept in the world, not in the component, so the static accessors need no
 * instance. The methods that play a state do nothing when no Animator was found.
 */
#include "game/combat/player_mecanim_animation.h"

#include "engine/anim/animator.h"
#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/combat/attack_trigger.h"
#include "game/creatures/global_condition.h"
#include "packages/touchcontrols/touch_input.h"

namespace tf::game {

TF_REGISTER_COMPONENT(PlayerMecanimAnimationC);

namespace {
// The class-wide run mode, kept per world.
struct PlayerRunMode {
  // One value for the whole world: each component's Start clears it and RunOrWalk flips it.
  bool isRunning = false;
};
constexpr std::string_view kWeaponTypeParam = "weaponType";
constexpr std::string_view kRunningParam = "isRunning";
}  // namespace

void PlayerMecanimAnimationC::Describe(ClassBuilder<PlayerMecanimAnimationC>& b) {
  b.Field("animator", &PlayerMecanimAnimationC::animator)
      .Field("moveHorizontalState", &PlayerMecanimAnimationC::moveHorizontalState)
      .Field("moveVerticalState", &PlayerMecanimAnimationC::moveVerticalState)
      .Field("jumpState", &PlayerMecanimAnimationC::jumpState)
      .Field("hurtState", &PlayerMecanimAnimationC::hurtState)
      .Field("player", &PlayerMecanimAnimationC::player)
      .Field("mainModel", &PlayerMecanimAnimationC::mainModel);
  b.Message("AttackAnimation", &PlayerMecanimAnimationC::AttackAnimation)
      .Message("PlayAnim", &PlayerMecanimAnimationC::PlayAnim)
      .Message("RunOrWalk", &PlayerMecanimAnimationC::RunOrWalk);
}

bool PlayerMecanimAnimationC::IsRunning(World& world) { return world.State<PlayerRunMode>().isRunning; }
void PlayerMecanimAnimationC::SetRunning(World& world, bool running) { world.State<PlayerRunMode>().isRunning = running; }

void PlayerMecanimAnimationC::Awake() {
  // The path is decided before any Start reads it (the attack controller sets up in Start).
  if (auto* attack = GetComponent<AttackTriggerC>()) attack->useMecanim = true;
}

void PlayerMecanimAnimationC::Start() {
  if (!player) player = &gameObject();
  auto* attack = GetComponent<AttackTriggerC>();
  // The attack controller's model wins over one set on this component, and the own object is the
  // last resort, so mainModel is set by the time the Animator search below uses it.
  if (attack && attack->mainModel) mainModel = attack->mainModel;
  if (!mainModel) mainModel = &gameObject();
  if (!animator) {
    Animator* found = mainModel->GetComponent<Animator>();
    if (!found) found = mainModel->GetComponentInChildren<Animator>(true);
    animator = found;
  }
  // Repeats the write made in Awake, so a change made in between does not last.
  if (attack) attack->useMecanim = true;
  // The world's value can be older than this component, so it is put back to walking here.
  SetRunning(world(), false);
}

Animator* PlayerMecanimAnimationC::Machine() { return animator.Get(); }

void PlayerMecanimAnimationC::Update() {
  // Without an attack controller both flags keep the values they had.
  if (auto* attack = GetComponent<AttackTriggerC>()) {
    attacking = attack->isCasting;
    flinch = attack->flinch;
  }
  Animator* machine = Machine();
  // Written before the early return below, so the hurt parameter is also raised and cleared while
  // the player is casting, flinching or frozen.
  if (machine) machine->SetBool(hurtState, flinch);
  const GlobalConditions& globals = GlobalConditionC::Globals(world());
  // A press of R during any of these is dropped, not remembered for later.
  if (attacking || flinch || globals.freezeAll || globals.freezePlayer) return;
  if (touch::TouchInput::GetKeyDown(world(), Key::R)) RunOrWalk();
  if (touch::TouchInput::GetAxis(world(), "Jump") != 0 && machine) machine->Play(jumpState);
}

void PlayerMecanimAnimationC::AttackAnimation(std::string anim) {
  Animator* machine = Machine();
  if (!machine) return;
  machine->SetBool(jumpState, false);
  machine->Play(anim);
}

void PlayerMecanimAnimationC::PlayAnim(std::string anim) {
  if (Animator* machine = Machine()) machine->Play(anim);
}

void PlayerMecanimAnimationC::SetWeaponType(int32_t val, const std::string& idle) {
  Animator* machine = Machine();
  if (!machine) return;
  // The parameter is set before the state is played, so the idle state starts with the new weapon
  // type in place.
  machine->SetInteger(kWeaponTypeParam, val);
  machine->Play(idle);
}

void PlayerMecanimAnimationC::RunOrWalk() {
  // The shared mode flips even without an Animator, because the swim speed depends on it too; the
  // parameter is only a copy.
  const bool running = !IsRunning(world());
  SetRunning(world(), running);
  if (Animator* machine = Machine()) machine->SetBool(kRunningParam, running);
}

}  // namespace tf::game
