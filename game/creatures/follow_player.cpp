/*
 * Keeps a companion near its master by switching between standing and following. Start fills in
 * the model and animator and sets the idle pose; Update then measures the distance to the master
 * each frame and moves, turns or stops the creature. Poses are requested only when the state
 * changes, so a new transition has to set its own pose.
 */
#include "game/creatures/follow_player.h"

#include "engine/anim/animator.h"
#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "game/creatures/creature_anim.h"
#include "game/creatures/creature_motion.h"
#include "game/creatures/global_condition.h"

namespace tf::game {

namespace {
constexpr int kHurtLayer = 10;
}  // namespace

TF_REGISTER_COMPONENT(FollowPlayer);

void FollowPlayer::Describe(ClassBuilder<FollowPlayer>& b) {
  b.Field("master", &FollowPlayer::master)
      .Field("mainModel", &FollowPlayer::mainModel)
      .Field("useMecanim", &FollowPlayer::useMecanim)
      .Field("animator", &FollowPlayer::animator)
      .Field("startFollowDistance", &FollowPlayer::startFollowDistance)
      .Field("masterDistance", &FollowPlayer::masterDistance)
      .Field("speed", &FollowPlayer::speed)
      .Field("movingAnimation", &FollowPlayer::movingAnimation)
      .Field("idleAnimation", &FollowPlayer::idleAnimation)
      .Field("hurtAnimation", &FollowPlayer::hurtAnimation)
      .Field("freeze", &FollowPlayer::freeze)
      .Field("followState", &FollowPlayer::followState);
}

void FollowPlayer::Start() {
  GameObject& self = gameObject();
  self.SetTag("Friend");
  // Must precede the animator lookup, which goes through mainModel.
  if (!mainModel) mainModel = &self;
  if (!master) log::Warning("Please Assign It's Master first");
  controller_ = GetComponent<CharacterController>();
  followState = AIStatef::Idle;
  if (useMecanim) {
    if (!animator) animator = mainModel->GetComponent<Animator>();
    Anim().SetBool("run", false);
  } else {
    const CreatureAnim a = Anim();
    a.Play(idleAnimation);
    a.SetLayer(hurtAnimation, kHurtLayer);
  }
}

void FollowPlayer::Update() {
  const GameObject* target = master.Get();
  // While frozen or without a master the creature stops where it is, but its state and pose stay
  // as they were, so following resumes without a new start.
  if (!target || freeze || GlobalConditionC::Globals(world()).freezeAll) return;

  Transform& self = transform();
  const Vec3 goal = target->transform().position();
  const float d = math::Distance(self.position(), goal);
  switch (followState) {
    case AIStatef::Idle:
      // Following starts at startFollowDistance and ends at masterDistance. The first should be
      // the larger: with 6 and 3, a creature 4 away keeps doing what it was doing, whereas with 3
      // and 6 it would switch state every frame.
      if (d >= startFollowDistance) {
        followState = AIStatef::FollowMaster;
        MovingPose();
      }
      break;
    case AIStatef::FollowMaster:
      if (d > masterDistance) {
        // Moves along the current facing first, so the turn shows in the next frame's step.
        MoveBy(self.forward() * speed * world().time().deltaTime());
        // Looks at the master's real height, so the next step can climb or dive.
        self.LookAt(goal);
      } else {
        followState = AIStatef::Idle;
        IdlePose();
      }
      break;
    case AIStatef::Pausing:
      break;
  }
}

CreatureAnim FollowPlayer::Anim() const {
  return CreatureAnim::For(useMecanim, animator, mainModel ? mainModel.Get() : &gameObject());
}

void FollowPlayer::IdlePose() const {
  const CreatureAnim a = Anim();
  if (useMecanim) a.SetBool("run", false);
  else a.Play(idleAnimation);
}

void FollowPlayer::MovingPose() const {
  const CreatureAnim a = Anim();
  if (useMecanim) a.SetBool("run", true);
  else a.Play(movingAnimation);
}

void FollowPlayer::MoveBy(const Vec3& motion) {
  // Retried while missing, so a controller added after Start is still used.
  if (!controller_) controller_ = GetComponent<CharacterController>();
  MoveCreature(*this, controller_.Get(), motion, warnedNoController_);
}

}  // namespace tf::game
