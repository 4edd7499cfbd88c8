/*
 * Wanders by alternating timed moves and pauses, and stands back while the creature's enemy AI is
 * in any state but Idle. Start copies the model and animation settings from that AI, so both drive
 * the same model with the same clips. Update then moves the creature and switches between
 * RandomTurning and GoIdle, which share the state and wait fields. Run, set from outside, makes
 * RandomTurning choose the faster speed and drop the pause.
 */
#include "game/creatures/patrolling_ai.h"

#include "engine/anim/animator.h"
#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "game/creatures/ai_set.h"
#include "game/creatures/creature_anim.h"
#include "game/creatures/creature_motion.h"
#include "game/creatures/global_condition.h"

namespace tf::game {

namespace {
constexpr float kPoseFade = 0.2f;
constexpr int kPitchMin = -35, kPitchMaxExclusive = 35;
}  // namespace

TF_REGISTER_COMPONENT(PatrollingAiC);

void PatrollingAiC::Describe(ClassBuilder<PatrollingAiC>& b) {
  b.Field("walkSpeed", &PatrollingAiC::walkSpeed)
      .Field("runSpeed", &PatrollingAiC::runSpeed)
      .Field("speed", &PatrollingAiC::speed)
      .Field("ai", &PatrollingAiC::ai)
      .Field("state", &PatrollingAiC::state)
      .Field("OnlyUseY", &PatrollingAiC::OnlyUseY)
      .Field("movingAnimation", &PatrollingAiC::movingAnimation)
      .Field("walkAnimation", &PatrollingAiC::walkAnimation)
      .Field("idleAnimation", &PatrollingAiC::idleAnimation)
      .Field("mainModel", &PatrollingAiC::mainModel)
      .Field("idleDuration", &PatrollingAiC::idleDuration)
      .Field("moveDuration", &PatrollingAiC::moveDuration)
      .Field("Duration", &PatrollingAiC::Duration)
      .Field("useMecanim", &PatrollingAiC::useMecanim)
      .Field("animator", &PatrollingAiC::animator)
      .Field("Run", &PatrollingAiC::Run)
      .Field("wait", &PatrollingAiC::wait)
      .Field("Target", &PatrollingAiC::Target)
      .Field("Player", &PatrollingAiC::Player)
      .Field("i", &PatrollingAiC::i);
}

void PatrollingAiC::Start() {
  // An AIsetC is preferred when the object carries several enemy AIs; otherwise whichever
  // EnemyAiBase is found is used.
  EnemyAiBase* found = GetComponent<AIsetC>();
  if (!found) found = GetComponent<EnemyAiBase>();
  ai = found;
  controller_ = GetComponent<CharacterController>();
  // Prey such as a school's fish wander without an AI (one would tag them as enemies).
  if (!found) log::Debug("PatrollingAiC '" + gameObject().name() + "': no enemy AI on the object; it patrols on its own");
  mainModel = found && found->mainModel ? found->mainModel : ObjectRef(&gameObject());
  // The AI's values replace the patrol's own fields; without an AI the patrol's own values stay in
  // force.
  if (found) {
    useMecanim = found->useMecanim;
    movingAnimation = found->movingAnimation;
    idleAnimation = found->idleAnimation;
    walkAnimation = found->walkAnimation;
  }
  if (useMecanim) {
    animator = found ? found->animator : Ref<Animator>();
    // The model's Animator is the fallback when the AI names none.
    if (!animator) animator = mainModel->GetComponent<Animator>();
  }
  if (!Player) Player = world().FindWithTag("Player");
}

void PatrollingAiC::Update() {
  // This comes before the freeze and AI tests, so the forced turn is made whatever they say. The
  // field i limits it to one per flight: it stays 1 while running, and a walking turn with a clip
  // set puts it back to 0, ready for the next flight.
  if (Run && i == 0) {
    // The first frame of a flight turns the creature at once.
    RandomTurning();
    i = 1;
  }
  if (GlobalConditionC::Globals(world()).freezeAll) {
    GoIdle();
    return;
  }
  // Returning here leaves state and wait as they are, so once the AI is idle again the patrol
  // takes up the move or pause it had broken off.
  if (const EnemyAiBase* brain = ai.Get(); brain && brain->followState != EnemyAiBase::AIState::Idle) return;

  const float dt = world().time().deltaTime();
  if (state == kMoving) {
    MoveCreature(*this, controller_.Get(), transform().forward() * speed * dt, warnedNoController_);
  }
  // A move that ends in this frame is not followed by a turn until the next one, because this test
  // comes before GoIdle. In run mode idleDuration is 0, so the pause lasts just that one frame.
  if (wait >= idleDuration && state == kIdle) RandomTurning();
  if (wait >= moveDuration && state == kMoving) GoIdle();
  wait += dt;
}

void PatrollingAiC::RandomTurning() {
  Random& random = world().random();
  const int heading = random.Range(0, 360);
  const int pitch = random.Range(kPitchMin, kPitchMaxExclusive);
  const float keptPitch = transform().eulerAngles().x;
  // Roll is set to 0 at every turn, so the creature comes out upright about its forward axis.
  transform().SetEulerAngles({OnlyUseY ? keptPitch : static_cast<float>(pitch), static_cast<float>(heading), 0});

  // Without a moving clip the creature still sets off, but speed, idleDuration and i keep their
  // present values and no animation is touched.
  if (movingAnimation.empty()) {
    wait = 0;
    state = kMoving;
    return;
  }
  const CreatureAnim a = Anim();
  if (Run) {
    // Removes the pause between moves during a flight; the next walking turn restores it from
    // Duration.
    idleDuration = 0;
    speed = runSpeed;
    if (useMecanim) {
      a.SetBool("run", true);
      a.SetBool("walk", false);
    } else {
      a.CrossFade(movingAnimation, kPoseFade);
    }
  } else {
    i = 0;
    speed = walkSpeed;
    // The idleDuration field therefore counts only until the first walking turn. With the
    // defaults, the first pause is 2 seconds and later ones use Duration, which is 0.
    idleDuration = Duration;
    if (useMecanim) {
      a.SetBool("run", false);
      a.SetBool("walk", true);
    } else {
      a.CrossFade(walkAnimation, kPoseFade);
    }
  }
  wait = 0;
  state = kMoving;
}

void PatrollingAiC::GoIdle() {
  const CreatureAnim a = Anim();
  if (useMecanim) {
    a.SetBool("run", false);
    a.SetBool("walk", false);
  } else {
    a.CrossFade(idleAnimation, kPoseFade);
  }
  // During a world freeze this runs every frame and holds the timer near zero, so the full pause
  // is still to come when the freeze ends.
  wait = 0;
  state = kIdle;
}

void PatrollingAiC::OnControllerColliderHit(const ControllerColliderHit& hit) {
  if (!hit.collider || !hit.gameObject) return;
  // The ground and ceilings are touched all the time; only obstacles turn the creature.
  const std::string& other = hit.gameObject->name();
  // The ground must be named exactly "Terrain", while "Roof" may stand anywhere in the name:
  // "CaveRoof" is ignored, but "Terrain2" counts as an obstacle.
  if (other == "Terrain" || other.find("Roof") != std::string::npos) return;
  Random& random = world().random();
  const int heading = random.Range(0, 180);
  const int pitch = random.Range(kPitchMin, kPitchMaxExclusive);
  const bool swimmer = gameObject().name().find("Swimmer") != std::string::npos;
  const float keptPitch = transform().eulerAngles().x;
  // Only the rotation changes. The state, speed and timer carry on, so a bump neither lengthens
  // the current move nor starts a new one.
  transform().SetEulerAngles({swimmer ? keptPitch : static_cast<float>(pitch), static_cast<float>(heading), 0});
}

CreatureAnim PatrollingAiC::Anim() const {
  return CreatureAnim::For(useMecanim, animator, mainModel ? mainModel.Get() : &gameObject());
}

}  // namespace tf::game
