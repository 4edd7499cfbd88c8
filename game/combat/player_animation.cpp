/*
 * Chooses the player's movement clip from the touch axes and cross-fades to it on the model's
 * Animation. Awake and Start turn the attack controller's useMecanim off, and Start readies the
 * clips through AnimationSpeedSet. Update then picks a clip each frame unless time is stopped, the
 * player is frozen or in the air. The run and walk buttons change the shared speed and go through
 * AnimationSpeedSet again.
 */
#include "game/combat/player_animation.h"

#include "engine/anim/animation.h"
#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "game/combat/attack_records.h"
#include "game/combat/attack_trigger.h"
#include "game/creatures/global_condition.h"
#include "packages/touchcontrols/touch_input.h"

namespace tf::game {

TF_REGISTER_COMPONENT(PlayerAnimationC);

void PlayerAnimationC::Describe(ClassBuilder<PlayerAnimationC>& b) {
  b.Field("runMaxAnimationSpeed", &PlayerAnimationC::runMaxAnimationSpeed)
      .Field("backMaxAnimationSpeed", &PlayerAnimationC::backMaxAnimationSpeed)
      .Field("idle", &PlayerAnimationC::idle)
      .Field("run", &PlayerAnimationC::run)
      .Field("right", &PlayerAnimationC::right)
      .Field("left", &PlayerAnimationC::left)
      .Field("back", &PlayerAnimationC::back)
      .Field("hurt", &PlayerAnimationC::hurt)
      .Field("runBtn", &PlayerAnimationC::runBtn)
      .Field("walkBtn", &PlayerAnimationC::walkBtn)
      .Field("player", &PlayerAnimationC::player)
      .Field("mainModel", &PlayerAnimationC::mainModel);
  b.Message("AnimationSpeedSet", &PlayerAnimationC::AnimationSpeedSet)
      .Message("runBtnPressed", &PlayerAnimationC::runBtnPressed)
      .Message("walkBtnPressed", &PlayerAnimationC::walkBtnPressed);
}

void PlayerAnimationC::Awake() {
  // The path is decided before any Start reads it (the attack controller sets up in Start).
  if (auto* attack = GetComponent<AttackTriggerC>()) attack->useMecanim = false;
}

// The attack controller's model wins over one set here; this object is the last resort, so
// mainModel is set afterwards.
void PlayerAnimationC::ReadMainModel() {
  auto* attack = GetComponent<AttackTriggerC>();
  if (attack && attack->mainModel) mainModel = attack->mainModel;
  if (!mainModel) mainModel = &gameObject();
}

// Looked up on each call rather than cached, so a changed mainModel takes effect at once. Callers
// must handle null.
Animation* PlayerAnimationC::Player() {
  GameObject* model = mainModel.Get();
  if (!model) return nullptr;
  if (auto* a = model->GetComponent<Animation>()) return a;
  return model->GetComponentInChildren<Animation>(true);
}

void PlayerAnimationC::Ensure(Animation& anim, const AnimationClip& clip) {
  if (!IsSet(clip)) return;
  // A clip already present by name is kept, so repeated calls add no duplicates.
  for (const auto& s : anim.states())
    if (s->name() == clip.name) return;
  anim.AddClip(clip);
}

void PlayerAnimationC::Start() {
  if (!player) player = &gameObject();
  ReadMainModel();
  if (auto* attack = GetComponent<AttackTriggerC>()) attack->useMecanim = false;
  AnimationSpeedSet();
  if (IsSet(hurt)) {
    if (Animation* anim = Player()) {
      // Added first so that the state lookup on the next line can find it.
      Ensure(*anim, hurt);
      if (AnimationState* s = anim->State(hurt.name)) s->layer = kHurtLayer;
    }
  }
}

void PlayerAnimationC::AnimationSpeedSet() {
  ReadMainModel();
  Animation* anim = Player();
  if (!anim) return;
  // Clips go in before the speeds, since a speed is set on the clip's state. Idle is added but its
  // speed is left alone.
  for (const AnimationClip* c : {&idle, &run, &right, &left, &back}) Ensure(*anim, *c);
  for (const AnimationClip* c : {&run, &right, &left})
    if (IsSet(*c))
      if (AnimationState* s = anim->State(c->name)) s->speed = runMaxAnimationSpeed;
  if (IsSet(back))
    if (AnimationState* s = anim->State(back.name)) s->speed = backMaxAnimationSpeed;
}

void PlayerAnimationC::Update() {
  if (world().time().timeScale() == 0) return;
  Animation* anim = Player();
  if (!anim) return;
  const GlobalConditions& globals = GlobalConditionC::Globals(world());
  if (globals.freezeAll || globals.freezePlayer) {
    // A frozen player goes to idle even in the air, because this comes before the ground check.
    if (IsSet(idle)) anim->CrossFade(idle.name);
    return;
  }
  // In the air the clip that plays goes on; a player without a controller counts as grounded.
  if (GameObject* p = player.Get()) {
    if (auto* cc = p->GetComponent<CharacterController>(); cc && !cc->isGrounded()) return;
  }
  const float h = touch::TouchInput::GetAxis(world(), "Horizontal");
  const float v = touch::TouchInput::GetAxis(world(), "Vertical");
  const AnimationClip* next = &idle;
  // Sideways beats forward and back: with both axes past the dead zone, the side clip plays.
  if (h > kStickDeadZone) next = &right;
  else if (h < -kStickDeadZone) next = &left;
  else if (v > kStickDeadZone) next = &run;
  else if (v < -kStickDeadZone) next = &back;
  if (IsSet(*next)) anim->CrossFade(next->name, kMoveFade);
}

void PlayerAnimationC::runBtnPressed() {
  runMaxAnimationSpeed = kRunButtonSpeed;
  if (runBtn) runBtn->SetActive(false);
  if (walkBtn) walkBtn->SetActive(true);
  // Each AnimationState holds its own speed, so the new value does not reach run, right and left
  // until it is copied there.
  AnimationSpeedSet();
}

void PlayerAnimationC::walkBtnPressed() {
  runMaxAnimationSpeed = kWalkButtonSpeed;
  if (runBtn) runBtn->SetActive(true);
  if (walkBtn) walkBtn->SetActive(false);
  AnimationSpeedSet();
}

}  // namespace tf::game
