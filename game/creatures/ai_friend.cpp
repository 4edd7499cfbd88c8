/*
 * Runs a companion creature as a state machine stepped once a frame, with coroutines for what
 * takes time: an attack series, a dash and a knock-back. Update first deals with what overrides
 * the states (dash, freezes, flinch, leash), then picks a target and hands it to DecideState,
 * which moves the creature or starts Attack. When a series ends, CheckDistance chooses the next
 * state or starts another one. Flinch breaks in from outside and reaches a running series through
 * `cancelAttack`. Start has to come first, because it fills the component references and the
 * series length.
 */
#include "game/creatures/ai_friend.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "game/combat/bullet_status.h"
#include "game/combat/status.h"
#include "game/creatures/creature_anim.h"
#include "game/creatures/creature_motion.h"
#include "game/creatures/global_condition.h"
#include "packages/touchcontrols/touch_input.h"

namespace tf::game {

namespace {
constexpr float kPoseFade = 0.2f;
constexpr float kDashSpeed = 5;
constexpr float kDashTime = 0.2f;
constexpr float kFlinchTime = 0.2f;
constexpr float kFlinchBackSpeed = 0.5f;
constexpr float kLeash = 12;             // farther from the master than this pulls the ally straight back
constexpr float kFollowArrive = 5;        // close enough to the master to stop following
constexpr float kPausingMasterReach = 7;  // an ally at rest this far from its master goes back to it
constexpr float kIdleMasterReach = 12;
constexpr float kMaxClimbForChase = 4;    // an idle ally ignores targets higher or lower than this
constexpr float kChaseLeashExtra = 2;     // added to detectRange: a chase this far from the master ends
constexpr float kSeriesLeashExtra = 15;   // ... and the same at the end of a series
constexpr int kHurtLayer = 10;

// An object without a StatusC counts as alive, so it stays a valid target.
bool Dead(const GameObject& o) {
  const StatusC* status = o.GetComponent<StatusC>();
  return status && status->dead;
}
}  // namespace

TF_REGISTER_COMPONENT(AIfriendC);

AIfriendC::SharedMateFlags& AIfriendC::Shared(World& world) { return world.State<SharedMateFlags>(); }

void AIfriendC::Describe(ClassBuilder<AIfriendC>& b) {
  b.Field("master", &AIfriendC::master)
      .Field("mainModel", &AIfriendC::mainModel)
      .Field("useMecanim", &AIfriendC::useMecanim)
      .Field("animator", &AIfriendC::animator)
      .Field("followTarget", &AIfriendC::followTarget)
      .Field("Mate", &AIfriendC::Mate)
      .Field("approachDistance", &AIfriendC::approachDistance)
      .Field("detectRange", &AIfriendC::detectRange)
      .Field("lostSight", &AIfriendC::lostSight)
      .Field("speed", &AIfriendC::speed)
      .Field("movingAnimation", &AIfriendC::movingAnimation)
      .Field("idleAnimation", &AIfriendC::idleAnimation)
      .Field("eatAnimation", &AIfriendC::eatAnimation)
      .Field("attackAnimation", &AIfriendC::attackAnimation)
      .Field("hurtAnimation", &AIfriendC::hurtAnimation)
      .Field("stayWithMate", &AIfriendC::stayWithMate)
      .Field("flinch", &AIfriendC::flinch)
      .Field("stability", &AIfriendC::stability)
      .Field("freeze", &AIfriendC::freeze)
      .Field("attackPrefab", &AIfriendC::attackPrefab)
      .Field("attackPoint", &AIfriendC::attackPoint)
      .Field("attackCast", &AIfriendC::attackCast)
      .Field("attackDelay", &AIfriendC::attackDelay)
      .Field("continueAttack", &AIfriendC::continueAttack)
      .Field("continueAttackDelay", &AIfriendC::continueAttackDelay)
      .Field("followState", &AIfriendC::followState)
      .Field("distance", &AIfriendC::distance)
      .Field("masterDistance", &AIfriendC::masterDistance)
      .Field("atk", &AIfriendC::atk)
      .Field("mag", &AIfriendC::mag)
      .Field("cancelAttack", &AIfriendC::cancelAttack)
      .Field("meleefwd", &AIfriendC::meleefwd)
      .Field("attackType", &AIfriendC::attackType)
      .Field("attackVoice", &AIfriendC::attackVoice)
      .Field("hurtVoice", &AIfriendC::hurtVoice)
      .Field("castEffect", &AIfriendC::castEffect)
      .Message("Flinch", &AIfriendC::Flinch);
}

void AIfriendC::Start() {
  GameObject& self = gameObject();
  // Both references are replaced only when the tag search finds something; otherwise the values
  // from the scene data stay.
  if (GameObject* player = world().FindWithTag("Player")) Mate = player;
  if (GameObject* enemy = world().FindWithTag("Enemy")) followTarget = enemy;
  self.SetTag("Ally");
  if (!animator) animator = GetComponent<Animator>();
  if (!mainModel) mainModel = &self;
  status_ = GetComponent<StatusC>();
  controller_ = GetComponent<CharacterController>();
  audio_ = GetComponent<AudioSource>();
  StatusC* status = Status();
  if (status) status->mainModel = mainModel;
  else log::Warning("AIfriendC '" + self.name() + "': no StatusC; its hits carry no attack values");

  if (GameObject* m = master.Get()) transform().SetPosition(m->transform().position());
  else log::Info("Please Assign It's Master first");

  if (!attackPoint) attackPoint = &self;
  if (status) status->useMecanim = useMecanim;
  // The clip list sets the series length, whatever the scene data held. An empty list gives 0:
  // Attack then skips its loop, waits out `attackDelay` and decides again without releasing a hit.
  continueAttack = static_cast<int32_t>(attackAnimation.size());
  if (status) {
    atk = status->atk;
    mag = status->matk;
  }
  followState = AIStatef::FollowMaster;
  if (useMecanim) {
    if (!animator) animator = mainModel->GetComponent<Animator>();
    Anim().SetBool("run", true);
  } else {
    const CreatureAnim a = Anim();
    a.Play(movingAnimation);
    a.SetLayer(hurtAnimation, kHurtLayer);
  }
}

void AIfriendC::Update() {
  GameObject* masterObject = master.Get();
  if (!masterObject) return;
  const float dt = world().time().deltaTime();
  Transform& self = transform();
  // The dash has to be tested before `freeze`, because Attack sets `freeze` before it starts the
  // dash; below that test the creature would never move. At speed 5 for 0.2 s a dash covers about
  // 1 unit.
  if (meleefwd && !StatusFrozen()) {
    MoveBy(self.forward() * (kDashSpeed * dt));
    return;
  }
  // Everything below waits here, including the push-back, the leash and the target search, so a
  // running series keeps its target while `freeze` is set.
  if (freeze || StatusFrozen() || GlobalConditionC::Globals(world()).freezeAll) return;
  if (useMecanim) Anim().SetBool("hurt", flinch);
  if (flinch) {
    cancelAttack = true;
    // SimpleMove is given a speed and MoveBy a step for this frame, which is why only the fallback
    // multiplies by `dt`.
    if (CharacterController* controller = controller_.Get()) controller->SimpleMove(-self.forward() * kFlinchBackSpeed);
    else MoveBy(-self.forward() * (kFlinchBackSpeed * dt));
    return;
  }

  // The leash moves the transform itself: a master this far away pulls the ally through anything
  // between them, and the state logic below still runs.
  const Vec3 masterPos = masterObject->transform().position();
  // The turn towards the master also steers the state step below, since Moving and FollowMaster
  // step along the current facing before they turn. An ally with speed 4 can therefore close in at
  // up to 8 units per second while it is outside the leash.
  if (math::Distance(self.position(), masterPos) > kLeash) {
    self.LookAt(masterPos);
    self.Translate(self.forward() * (speed * dt), true);
    RunPose();
  }

  if (!eatAnimation.empty() && touch::TouchInput::GetKeyDown(world(), Key::E)) {
    if (GameObject* mate = Mate.Get()) self.LookAt(mate->transform().position());
    const CreatureAnim a = Anim();
    if (useMecanim) a.PlayState(eatAnimation);
    else a.Play(eatAnimation);
  }

  // The search runs each free frame, so a chase switches to another enemy as soon as that one is
  // nearer.
  FindClosest();
  if (!followTarget) followTarget = Mate;
  if (GameObject* target = followTarget.Get()) DecideState(*masterObject, *target);
  else if (followState == AIStatef::FollowMaster) DecideState(*masterObject, *masterObject);
}

// Handles one state per call, so a change of state takes effect on the next frame. With the
// default ranges, an idle ally notices an enemy 90 units away and 3 higher (90 < 100, 3 <= 4),
// chases it until 30 units remain, then pauses and attacks. The same enemy 5 units higher would be
// ignored.
void AIfriendC::DecideState(GameObject& masterObject, GameObject& target) {
  Transform& self = transform();
  const float dt = world().time().deltaTime();
  switch (followState) {
    case AIStatef::Moving: {
      masterDistance = LevelDistanceTo(masterObject);
      // With `detectRange` 100 the chase ends once the master is more than 102 units away,
      // measured level.
      if (masterDistance > detectRange + kChaseLeashExtra) {
        followState = AIStatef::FollowMaster;
        RunPose();
        break;
      }
      const float d = math::Distance(self.position(), target.transform().position());
      if (d <= approachDistance) {
        followState = AIStatef::Pausing;
        log::Info("pausing");
        IdlePose();
        // The player is only approached, never attacked.
        if (&target != Mate.Get() && !seriesRunning_) {
          log::Info("attacking");
          StartRoutine(Attack());
        }
      } else if (d >= lostSight) {
        followState = AIStatef::Idle;
        IdlePose();
      } else {
        // The step uses the facing left by the previous frame, and the turn after it aims the next
        // one.
        MoveBy(self.forward() * (speed * dt));
        self.LookAt(target.transform().position());
      }
      break;
    }
    case AIStatef::Pausing:
      LookLevelAt(target);
      // The level distance is never larger than the full distance by which Moving arrives, so a
      // target that stands still cannot send the ally straight back into Moving.
      distance = LevelDistanceTo(target);
      masterDistance = LevelDistanceTo(masterObject);
      if (masterDistance > kPausingMasterReach) {
        followState = AIStatef::FollowMaster;
        RunPose();
      } else if (distance > approachDistance) {
        followState = AIStatef::Moving;
        RunPose();
      }
      break;
    case AIStatef::Idle: {
      distance = LevelDistanceTo(target);
      masterDistance = LevelDistanceTo(masterObject);
      const float dy = std::fabs(self.position().y - target.transform().position().y);
      if (distance < detectRange && dy <= kMaxClimbForChase) {
        followState = AIStatef::Moving;
        RunPose();
      } else if (masterDistance > kIdleMasterReach) {
        followState = AIStatef::FollowMaster;
        RunPose();
      }
      break;
    }
    case AIStatef::FollowMaster: {
      const Vec3 masterPos = masterObject.transform().position();
      // Following stops at 5 units, but Idle resumes it only beyond 12. The gap keeps the ally
      // from switching between the two poses when its master moves a little.
      if (math::Distance(self.position(), masterPos) > kFollowArrive) {
        MoveBy(self.forward() * (speed * dt));
        self.LookAt(masterPos);
      } else {
        followState = AIStatef::Idle;
        IdlePose();
      }
      break;
    }
    case AIStatef::Escape:
      break;
  }
}

void AIfriendC::FindClosest() {
  const Vec3 own = transform().position();
  GameObject* best = nullptr;
  float bestSq = 0;
  for (GameObject* o : world().AllWithTag("Enemy")) {
    if (!o->activeInHierarchy()) continue;
    // A killed enemy may lie in its death a while (or for good, without a death body): no target.
    if (Dead(*o)) continue;
    const Vec3 d = o->transform().position() - own;
    // Squared lengths sort the same way as lengths, so no root is needed: an offset of (3, 0, 4)
    // gives 25 and beats 36. On a tie the enemy listed first stays.
    const float sq = glm::dot(d, d);
    if (!best || sq < bestSq) {
      best = o;
      bestSq = sq;
    }
  }
  if (best) followTarget = best;
}

Routine AIfriendC::Attack() {
  seriesRunning_ = true;
  if (StatusC* status = Status()) {
    atk = status->atk;
    mag = status->matk;
  }
  cancelAttack = false;
  int32_t c = 0;
  if (flinch) co_await NextFrame{};
  // The target is tested again before each hit, so a series stops early when its target is gone.
  while (c < continueAttack && followTarget) {
    freeze = true;
    if (attackType == AIatkType::MeleeDash) StartRoutine(MeleeDash());
    if (GameObject* target = followTarget.Get()) LookLevelAt(*target);
    if (static_cast<size_t>(c) < attackAnimation.size()) {
      const std::string& clip = attackAnimation[static_cast<size_t>(c)];
      const CreatureAnim a = Anim();
      if (useMecanim) a.PlayState(clip);
      else a.PlayNow(clip);
    }
    if (GameObject* effect = castEffect.Get()) effect->SetActive(true);
    co_await WaitForSeconds{attackCast};

    // A status freeze (stun) ends the series but lets the pending hit out a frame later; a hit
    // drops it.
    if (flinch || StatusFrozen()) {
      // Raising `c` to the series length makes this the last pass: with three clips, a stun during
      // the first wind-up skips the other two.
      c = continueAttack;
      freeze = false;
      co_await NextFrame{};
    }
    // `cancelAttack` remembers a hit whose flinch is already over: one taken 0.1 s into a 0.5 s
    // wind-up stops flinching at 0.3 s, yet still drops the release. Leaving clears `freeze`
    // early, so the creature can move during its recovery.
    if (cancelAttack && !StatusFrozen()) {
      c = continueAttack;
      freeze = false;
      break;
    }
    Release(c);
    ++c;
    co_await WaitForSeconds{continueAttackDelay};
  }
  if (GameObject* effect = castEffect.Get()) effect->SetActive(false);
  co_await WaitForSeconds{attackDelay};
  // Both flags must be cleared before CheckDistance, which may start the next Attack; that routine
  // sets them for itself, and clearing them later could undo it.
  freeze = false;
  seriesRunning_ = false;
  CheckDistance();
}

// The voice comes first and does not depend on the hit object, so it sounds even when no
// attackPrefab is set.
void AIfriendC::Release(int32_t c) {
  if (static_cast<size_t>(c) < attackVoice.size() && !attackVoice[static_cast<size_t>(c)].Empty()) {
    if (AudioSource* audio = audio_.Get()) {
      audio->clip = attackVoice[static_cast<size_t>(c)];
      audio->Play();
    }
  }
  GameObject* point = attackPoint.Get();
  if (!point) point = &gameObject();
  if (!attackPrefab) {
    log::Warning("AIfriendC '" + gameObject().name() + "': no attackPrefab; the attack hits nothing");
    return;
  }
  GameObject* hit = world().InstantiatePooled(attackPrefab, point->transform().position(), point->transform().rotation());
  if (!hit) return;  // the world logged the missing template
  auto* carrier = hit->GetComponent<BulletStatusC>();
  if (!carrier) {
    log::Warning("AIfriendC '" + gameObject().name() + "': attackPrefab has no damage carrier");
    return;
  }
  carrier->Setting(atk, mag, "Player", &gameObject());
}

void AIfriendC::CheckDistance() {
  GameObject* masterObject = master.Get();
  // Without a master the distance is 0, so the leash test below cannot fire.
  masterDistance = masterObject ? LevelDistanceTo(*masterObject) : 0;
  // A target killed during the series is no target: the ally idles, and looks for the next one.
  if (const GameObject* target = followTarget.Get())
    if (Dead(*target)) followTarget = nullptr;
  // This leash is wider than the one in Moving. With `detectRange` 100, an ally 110 units from its
  // master goes on attacking a target in reach, but a chase begun there ends on the next frame,
  // since 110 is above 102.
  if (masterDistance > detectRange + kSeriesLeashExtra) {
    followState = AIStatef::FollowMaster;
    RunPose();
  } else if (GameObject* target = followTarget.Get()) {
    if (math::Distance(transform().position(), target->transform().position()) > approachDistance) {
      followState = AIStatef::Moving;
      RunPose();
    } else {
      LookLevelAt(*target);
      StartRoutine(Attack());
    }
  } else {
    IdlePose();
    followState = AIStatef::Idle;
  }
}

// Only times the dash; Update does the moving while the flag is set.
Routine AIfriendC::MeleeDash() {
  meleefwd = true;
  co_await WaitForSeconds{kDashTime};
  meleefwd = false;
}

void AIfriendC::Flinch(Vec3 /*dir*/) {
  if (stability) return;
  const StatusC* status = Status();
  if (!hurtVoice.Empty() && status && status->health > 0) {
    if (AudioSource* audio = audio_.Get()) {
      audio->clip = hurtVoice;
      audio->Play();
    }
  }
  cancelAttack = true;
  // The push in Update goes backwards along the facing, so turning to the target first sends the
  // ally away from it. The direction passed in is not used.
  if (GameObject* target = followTarget.Get()) LookLevelAt(*target);
  StartRoutine(KnockBack());
  RunPose();
  followState = AIStatef::Moving;
}

// Update pushes while the flag is up, at 0.5 units per second for 0.2 s, so about 0.1 unit at
// most.
Routine AIfriendC::KnockBack() {
  flinch = true;
  co_await WaitForSeconds{kFlinchTime};
  flinch = false;
}

Vec3 AIfriendC::GetDestination() const {
  const Vec3 own = transform().position();
  const GameObject* target = followTarget.Get();
  // Without a target the own position comes back, which leaves no distance to cover.
  if (!target) return own;
  const Vec3 t = target->transform().position();
  return {t.x, own.y, t.z};
}

Vec3 AIfriendC::GetMasterPosition() const {
  const GameObject* m = master.Get();
  if (!m) return Vec3(0);
  const Vec3 p = m->transform().position();
  return {p.x, transform().position().y, p.z};
}

// The other object's height is replaced by the own one: from (0, 2, 0) to (3, 9, 4) the result is
// 5.
float AIfriendC::LevelDistanceTo(const GameObject& other) const {
  const Vec3 own = transform().position();
  const Vec3 p = other.transform().position();
  return math::Distance(own, Vec3(p.x, own.y, p.z));
}

bool AIfriendC::StatusFrozen() const {
  const StatusC* s = Status();
  return s && s->freeze;
}

// Built anew for each call, so a changed model or animator is picked up at once.
CreatureAnim AIfriendC::Anim() const {
  return CreatureAnim::For(useMecanim, animator, mainModel ? mainModel.Get() : const_cast<GameObject*>(&gameObject()));
}

void AIfriendC::RunPose() const {
  const CreatureAnim a = Anim();
  if (useMecanim) a.SetBool("run", true);
  else a.CrossFade(movingAnimation, kPoseFade);
}

void AIfriendC::IdlePose() const {
  const CreatureAnim a = Anim();
  if (useMecanim) a.SetBool("run", false);
  else a.CrossFade(idleAnimation, kPoseFade);
}

// Keeps the creature from pitching up or down, unlike the turns in Moving and FollowMaster, which
// aim at the real height.
void AIfriendC::LookLevelAt(const GameObject& target) {
  Transform& self = transform();
  const Vec3 t = target.transform().position();
  self.LookAt({t.x, self.position().y, t.z});
}

// `motion` is the displacement for this frame, so callers multiply their speed by the frame time
// first.
void AIfriendC::MoveBy(const Vec3& motion) { MoveCreature(*this, controller_.Get(), motion, warnedNoController_); }

}  // namespace tf::game
