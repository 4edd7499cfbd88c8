/*
 * Runs a swimming creature as a state machine stepped once a frame, with bites and hits as timed
 * routines beside it. Update first refreshes the target or the flight, then returns early while
 * flinch, freeze or the global freeze holds, and only then acts on followState. Attack holds
 * freeze from wind-up to recovery, then hands over to CheckDistance, which bites again or returns
 * to the chase. Flinch cancels a bite not yet released and starts KnockBack. Start has to come
 * first, since it fills in the model, animator and attack values.
 */
#include "game/creatures/enemy_ai.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/canvas.h"
#include "game/combat/bullet_status.h"
#include "game/combat/status.h"
#include "game/creatures/creature_anim.h"
#include "game/creatures/creature_motion.h"
#include "game/creatures/global_condition.h"
#include "game/creatures/patrolling_ai.h"

namespace tf::game {

namespace {
constexpr float kPoseFade = 0.2f;
constexpr float kMaxClimbForChase = 4;   // a target higher or lower than this is not noticed
constexpr float kWoundedSearchExtra = 3;  // added to lostSight for a wounded predator's search
constexpr float kAimHeightTolerance = 0.3f;
constexpr float kCastEffectTime = 0.5f;
constexpr float kFlinchTime = 0.2f;
constexpr float kFleePause = 1.5f;  // after the flinch, before the flight resumes
constexpr float kFleeIdleDuringHit = 2;
constexpr int kHurtLayer = 10;
}  // namespace

TF_REGISTER_COMPONENT(EnemyAiBase);

void EnemyAiBase::Describe(ClassBuilder<EnemyAiBase>& b) {
  b.Field("Agressive", &EnemyAiBase::Agressive)
      .Field("mainModel", &EnemyAiBase::mainModel)
      .Field("followTarget", &EnemyAiBase::followTarget)
      .Field("approachDistance", &EnemyAiBase::approachDistance)
      .Field("detectRange", &EnemyAiBase::detectRange)
      .Field("lostSight", &EnemyAiBase::lostSight)
      .Field("speed", &EnemyAiBase::speed)
      .Field("FleeAwayDistance", &EnemyAiBase::FleeAwayDistance)
      .Field("useMecanim", &EnemyAiBase::useMecanim)
      .Field("animator", &EnemyAiBase::animator)
      .Field("movingAnimation", &EnemyAiBase::movingAnimation)
      .Field("walkAnimation", &EnemyAiBase::walkAnimation)
      .Field("idleAnimation", &EnemyAiBase::idleAnimation)
      .Field("attackAnimation", &EnemyAiBase::attackAnimation)
      .Field("hurtAnimation", &EnemyAiBase::hurtAnimation)
      .Field("flinch", &EnemyAiBase::flinch)
      .Field("stability", &EnemyAiBase::stability)
      .Field("freeze", &EnemyAiBase::freeze)
      .Field("bulletPrefab", &EnemyAiBase::bulletPrefab)
      .Field("attackPoint", &EnemyAiBase::attackPoint)
      .Field("CastEffect", &EnemyAiBase::CastEffect)
      .Field("attackCast", &EnemyAiBase::attackCast)
      .Field("attackDelay", &EnemyAiBase::attackDelay)
      .Field("followState", &EnemyAiBase::followState)
      .Field("distance", &EnemyAiBase::distance)
      .Field("atk", &EnemyAiBase::atk)
      .Field("matk", &EnemyAiBase::matk)
      .Field("cancelAttack", &EnemyAiBase::cancelAttack)
      .Field("attacking", &EnemyAiBase::attacking)
      .Field("gos", &EnemyAiBase::gos)
      .Field("attackVoice", &EnemyAiBase::attackVoice)
      .Field("hurtVoice", &EnemyAiBase::hurtVoice)
      .Field("aimAtTarget", &EnemyAiBase::aimAtTarget)
      .Field("aimUpward", &EnemyAiBase::aimUpward)
      .Field("HealthCanvas", &EnemyAiBase::HealthCanvas)
      .Field("distance1", &EnemyAiBase::distance1)
      .Message("Flinch", &EnemyAiBase::Flinch);
}

void EnemyAiBase::Start() {
  GameObject& self = gameObject();
  self.SetTag("Enemy");
  if (auto* canvas = self.GetComponentInChildren<Canvas>(true)) {
    HealthCanvas = canvas;
    ShowHealthCanvas(false);
  }
  // These defaults come before the StatusC block and the animator lookup below, because both use
  // mainModel.
  if (!attackPoint) attackPoint = &self;
  if (!mainModel) mainModel = &self;
  status_ = GetComponent<StatusC>();
  patrol_ = GetComponent<PatrollingAiC>();
  controller_ = GetComponent<CharacterController>();
  audio_ = GetComponent<AudioSource>();
  // Data goes both ways: StatusC receives the animation setup, and the attack values are copied
  // from it once, so a later change there does not reach the bites by itself.
  if (StatusC* s = status_.Get()) {
    s->useMecanim = useMecanim;
    s->mainModel = mainModel;
    atk = s->atk;
    matk = s->matk;
  }
  followState = AIState::Idle;
  if (useMecanim) {
    if (!animator) animator = mainModel->GetComponent<Animator>();
  } else {
    const CreatureAnim a = Anim();
    a.Play(idleAnimation);
    a.SetLayer(hurtAnimation, kHurtLayer);
  }
}

void EnemyAiBase::Update() {
  if (!Agressive) {
    // No distance is below zero, so the range test in Idle cannot pass; only a wound or a hit can
    // start a passive creature chasing, and only if followTarget is set.
    detectRange = 0;
    FindClosest();
  } else {
    FindClosestEnemy();
  }
  // Set before the early return, so the animator sees the flag both rise and fall.
  if (useMecanim) Anim().SetBool("hurt", flinch);
  if (flinch) return;
  StatusC* status = Status();
  // A running bite holds freeze, so the state and position stay put until Attack clears it. The
  // target search above has already run, so followTarget can still change during a bite.
  if (freeze || (status && status->freeze)) return;
  // Going back to Idle means that after the global freeze the creature must notice its target
  // again before it chases.
  if (GlobalConditionC::Globals(world()).freezeAll) {
    followState = AIState::Idle;
    IdlePose();
    return;
  }

  GameObject* target = followTarget.Get();
  if (!target) {
    if (followState == AIState::Moving || followState == AIState::Pausing) {
      followState = AIState::Idle;
      IdlePose();
    }
    return;
  }

  Transform& self = transform();
  const Vec3 own = self.position();
  const Vec3 targetPos = target->transform().position();
  // Level distance only; height is tested separately in Idle, and CheckDistance measures in three
  // dimensions.
  distance = math::Distance(own, GetDestination());
  switch (followState) {
    case AIState::Idle: {
      IdlePose();
      const float dy = std::fabs(own.y - targetPos.y);
      // A wounded creature skips both the range and the height test. A healthy one with the
      // default range of 15 notices a target 10 away and 3 higher, but not one 10 away and 5
      // higher.
      if (Wounded() || (distance < detectRange && dy <= kMaxClimbForChase)) {
        followState = AIState::Moving;
        ShowHealthCanvas(true);
      } else if (distance > detectRange && dy > kMaxClimbForChase && HealthCanvas && HealthCanvas->enabled()) {
        ShowHealthCanvas(false);
      }
      break;
    }
    case AIState::Pausing:
      IdlePose();
      LookLevelAt(targetPos);
      if (distance > approachDistance) followState = AIState::Moving;
      break;
    case AIState::Moving:
      // The full look comes before the step, so forward points at the target in height too and the
      // creature climbs or dives. LookLevelAt after the step takes the pitch out again.
      self.LookAt(targetPos);
      SwimPose();
      if (distance <= approachDistance) {
        followState = AIState::Pausing;
        StartRoutine(Attack());
      } else if (distance >= lostSight) {
        // Gives up: healed, and the old target is kept for the next sighting.
        if (status) status->health = status->maxHealth;
        // The refill above also makes Wounded() false; without it Idle would resume the chase on
        // the next frame at any distance.
        followState = AIState::Idle;
        ShowHealthCanvas(false);
        IdlePose();
      } else {
        // Scaled by the frame time: speed 4 over a frame of 0.02 s moves 0.08 units.
        MoveBy(self.forward() * speed * world().time().deltaTime());
        LookLevelAt(targetPos);
      }
      break;
    case AIState::Patrol:
      break;
  }
}

// With the creature at (0, 5, 0) and the target at (3, 9, 4) this gives (3, 5, 4), a distance of
// 5. Without a target it returns the own position, so the distance is 0.
Vec3 EnemyAiBase::GetDestination() const {
  const GameObject* target = followTarget.Get();
  const Vec3 own = transform().position();
  if (!target) return own;
  const Vec3 t = target->transform().position();
  return {t.x, own.y, t.z};
}

// The gap of 10 between the two limits stops the flight from flickering: with the default of 20 it
// starts below 20, ends above 30, and in between stays as it was. When no player is found, the
// last measured distance is used again.
void EnemyAiBase::FindClosest() {
  if (GameObject* player = world().FindWithTag("Player")) {
    gos = player;
    distance1 = math::Distance(transform().position(), player->transform().position());
  }
  PatrollingAiC* patrol = Patrol();
  if (distance1 < FleeAwayDistance) {
    if (patrol) patrol->Run = true;
    ShowHealthCanvas(true);
  }
  if (distance1 > FleeAwayDistance + 10) {
    if (patrol) patrol->Run = false;
    ShowHealthCanvas(false);
  }
}

void EnemyAiBase::FindClosestEnemy() {
  float radius = detectRange;
  // With the defaults a healthy predator searches 15 units and a wounded one 15 + 100 + 3 = 118.
  if (Wounded()) radius += lostSight + kWoundedSearchExtra;
  const Vec3 own = transform().position();
  nearby_.clear();
  // Only players and allies can be targets, and they are few: the search tests their colliders
  // (every layer, triggers too) instead of everything in the sphere, so its cost does not grow
  // with the crowd of creatures around.
  if (PhysicsWorld* physics = PhysicsWorld::Find(world())) {
    targetCandidates_.clear();
    const auto& players = world().AllWithTag("Player");
    const auto& allies = world().AllWithTag("Ally");
    targetCandidates_.insert(targetCandidates_.end(), players.begin(), players.end());
    targetCandidates_.insert(targetCandidates_.end(), allies.begin(), allies.end());
    physics->OverlapSphereAmong(own, radius, layers::kAll, targetCandidates_, nearby_, QueryTriggers::Collide);
  }
  GameObject* best = nullptr;
  float bestSq = 0;
  for (Collider* c : nearby_) {
    GameObject& o = c->gameObject();
    // The collider's own object must carry the tag, since that object becomes the target and its
    // position is the one measured.
    if (!o.CompareTag("Player") && !o.CompareTag("Ally")) continue;
    const Vec3 d = o.transform().position() - own;
    // Squared lengths order the same way as lengths, so no root is needed. Several colliders on
    // one object give equal values and change nothing.
    const float sq = glm::dot(d, d);
    if (!best || sq < bestSq) {
      best = &o;
      bestSq = sq;
    }
  }
  // An empty search keeps the old target, so a chase begun within detectRange can go on until
  // lostSight.
  if (best) followTarget = best;
}

Routine EnemyAiBase::Attack() {
  cancelAttack = false;
  StatusC* status = Status();
  // Only one bite runs at a time: a second call ends here while the first holds freeze and
  // attacking. Every later exit must clear both flags, or the creature stays still and never bites
  // again.
  if (flinch || (status && status->freeze) || freeze || attacking) co_return;
  freeze = true;
  attacking = true;

  const int n = static_cast<int>(attackAnimation.size());
  if (n == 0) {
    log::Warning("AI '" + gameObject().name() + "': no attack clips; the bite plays no animation");
  } else {
    // The last clip is never chosen (the draw excludes n - 1); with one clip it is clip 0.
    const std::string& clip = attackAnimation[static_cast<size_t>(world().random().Range(0, n - 1))];
    const CreatureAnim a = Anim();
    if (useMecanim) a.PlayState(clip);
    else a.PlayNow(clip);
  }

  GameObject* point = attackPoint.Get();
  if (!point) point = &gameObject();
  if (GameObject* target = followTarget.Get(); aimAtTarget && target) {
    Vec3 aim = target->transform().position();
    // A target more than 0.3 above or below the attack point is aimed at higher: with the point at
    // 1.0 and the target at 0.5, the aim height becomes 0.5 + 0.8 = 1.3.
    if (std::fabs(point->transform().position().y - aim.y) > kAimHeightTolerance) aim.y += aimUpward;
    // The aim is fixed before the wind-up and not corrected at release, so a target that moves
    // during attackCast can get out of the way. If the attack point is the creature itself, its
    // whole body turns.
    point->transform().LookAt(aim);
  }

  co_await WaitForSeconds{attackCast};
  // This is the only place the cancel is read, so a hit during the wind-up stops the release,
  // while a later hit lets the bite finish. CheckDistance is not needed here, as Flinch has
  // already set Moving.
  if (cancelAttack) {
    freeze = false;
    attacking = false;
    co_return;
  }
  if (!attackVoice.Empty() && !flinch) {
    if (AudioSource* audio = audio_.Get()) audio->PlayOneShot(attackVoice);
  }

  // Looked up again, because the attack point may have changed or gone during the wait.
  point = attackPoint.Get();
  if (!point) point = &gameObject();
  if (!bulletPrefab) {
    log::Warning("AI '" + gameObject().name() + "': no bulletPrefab; the bite hits nothing");
  } else if (GameObject* hit = world().InstantiatePooled(bulletPrefab, point->transform().position(),
                                                   point->transform().rotation())) {
    auto carriers = hit->GetComponentsInChildren<BulletStatusC>(true);
    if (carriers.empty()) log::Warning("AI '" + gameObject().name() + "': bulletPrefab has no damage carrier");
    // Done at every release, since a pooled object may have served another attacker before.
    for (BulletStatusC* c : carriers) c->Setting(atk, matk, "Enemy", &gameObject());
  }

  // The effect's time adds to the bite: with the default delays the creature is held for 0.3 + 0.5
  // + 0.5 = 1.3 s with an effect and 0.8 s without.
  if (GameObject* effect = CastEffect.Get()) {
    effect->SetActive(true);
    co_await WaitForSeconds{kCastEffectTime};
    if (GameObject* still = CastEffect.Get()) still->SetActive(false);
  }
  co_await WaitForSeconds{attackDelay};
  // Both flags must be cleared before CheckDistance, which may start the next Attack; its guard
  // would refuse while either is set.
  freeze = false;
  attacking = false;
  CheckDistance();
}

void EnemyAiBase::CheckDistance() {
  GameObject* target = followTarget.Get();
  if (!target || GlobalConditionC::Globals(world()).freezeAll) {
    followState = AIState::Idle;
    IdlePose();
    return;
  }
  const Vec3 targetPos = target->transform().position();
  // Biting again leaves followState alone, so attacks repeat from here without passing through
  // Update's Moving state.
  if (math::Distance(transform().position(), targetPos) <= approachDistance) {
    LookLevelAt(targetPos);
    StartRoutine(Attack());
  } else {
    followState = AIState::Moving;
    SwimPose();
  }
}

void EnemyAiBase::Flinch(Vec3 /*dir*/) {
  // A stable creature ignores the hit entirely here: no cry, no cancelled bite, no turn and no
  // change of state.
  if (stability) return;
  StatusC* status = Status();
  // The cry needs health above zero, so a killing blow that has already emptied it stays silent.
  if (!hurtVoice.Empty() && status && status->health > 0) {
    if (AudioSource* audio = audio_.Get()) {
      audio->clip = hurtVoice;
      audio->Play();
    }
  }
  cancelAttack = true;
  if (GameObject* target = followTarget.Get()) LookLevelAt(target->transform().position());
  StartRoutine(KnockBack());
  const CreatureAnim a = Anim();
  if (useMecanim) {
    a.PlayState(hurtAnimation);
    a.SetBool("run", true);
  } else {
    a.PlayNow(hurtAnimation);
    // The swim clip is requested here because Update returns before its poses while flinch is set.
    a.CrossFade(movingAnimation, kPoseFade);
  }
  // Skips the range and height tests of Idle, so a hit from far away starts a chase. Without a
  // target, Update drops back to Idle once the flinch is over.
  followState = AIState::Moving;
}

// Despite the name nothing is pushed: the routine only times the flinch and the pause in the
// flight. FindClosest may turn Run back on during the pause if the player is near, but
// moveDuration stays 0 until the end.
Routine EnemyAiBase::KnockBack() {
  float savedMove = 0;
  flinch = true;
  Ref<PatrollingAiC> patrol = Patrol();
  if (patrol && patrol->Run) {
    // A fleeing creature stops its flight while it recovers.
    patrol->Run = false;
    savedMove = patrol->moveDuration;
    patrol->idleDuration = kFleeIdleDuringHit;
    patrol->moveDuration = 0;
  }
  co_await WaitForSeconds{kFlinchTime};
  flinch = false;
  co_await WaitForSeconds{kFleePause};
  // The test for 0 tells whether a flight is still paused. If a second hit lands during the pause
  // it saves 0, but the first routine has restored the real duration by the time the second ends,
  // so that value is not overwritten.
  if (PatrollingAiC* p = patrol.Get(); p && p->moveDuration == 0) {
    p->Run = true;
    p->moveDuration = savedMove;
    p->idleDuration = 0;
  }
}

void EnemyAiBase::ShowHealthCanvas(bool on) {
  Canvas* canvas = HealthCanvas.Get();
  if (!canvas) return;
  canvas->SetEnabled(on);
  if (auto* audio = canvas->GetComponent<AudioSource>()) audio->SetEnabled(on);
}

// Built anew on each call, so a change to the model, the animator or useMecanim takes effect at
// the next pose.
CreatureAnim EnemyAiBase::Anim() const {
  return CreatureAnim::For(useMecanim, animator, mainModel ? mainModel.Get() : &gameObject());
}

// Requested again on every idle or pausing frame, so it must bear repeating.
void EnemyAiBase::IdlePose() const {
  const CreatureAnim a = Anim();
  if (useMecanim) a.SetBool("run", false);
  else a.CrossFade(idleAnimation, kPoseFade);
}

void EnemyAiBase::SwimPose() const {
  const CreatureAnim a = Anim();
  if (useMecanim) a.SetBool("run", true);
  else a.CrossFade(movingAnimation, kPoseFade);
}

// Using the own height as the target's height leaves only a turn about the vertical, without
// pitch.
void EnemyAiBase::LookLevelAt(const Vec3& target) {
  Transform& self = transform();
  self.LookAt({target.x, self.position().y, target.z});
}

void EnemyAiBase::MoveBy(const Vec3& motion) { MoveCreature(*this, controller_.Get(), motion, warnedNoController_); }

// Retries the lookup while the component is missing, so one added later is picked up. Update calls
// this often, and the flag keeps the log to a single warning.
StatusC* EnemyAiBase::Status() {
  if (!status_) status_ = GetComponent<StatusC>();
  StatusC* s = status_.Get();
  if (!s && !warnedNoStatus_) {
    warnedNoStatus_ = true;
    log::Warning("AI '" + gameObject().name() + "': no StatusC; it is never wounded and gives up without healing");
  }
  return s;
}

PatrollingAiC* EnemyAiBase::Patrol() {
  if (!patrol_) patrol_ = GetComponent<PatrollingAiC>();
  PatrollingAiC* p = patrol_.Get();
  if (!p && !warnedNoPatrol_) {
    warnedNoPatrol_ = true;
    log::Warning("AI '" + gameObject().name() + "': no PatrollingAiC; it cannot flee or pause its flight");
  }
  return p;
}

// Full health and a missing StatusC both count as not wounded; 99 of 100 counts as wounded.
bool EnemyAiBase::Wounded() {
  const StatusC* s = Status();
  return s && s->health < s->maxHealth;
}

}  // namespace tf::game
