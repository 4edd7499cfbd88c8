#pragma once
// The swimming enemy AI, written once for the two component classes that carry it (AIsetC and
// AiSwimC): a predator notices the player or an ally, chases it in three dimensions, bites with a
// random attack clip and gives up when the target gets too far; a passive creature flees from
// the player through its patrol component. Hits arrive as the message "Flinch".

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace tf {
class Animator;
class AudioSource;
class Canvas;
class CharacterController;
}  // namespace tf

namespace tf::game {

class StatusC;
class PatrollingAiC;
struct CreatureAnim;

/// The behaviour shared by AIsetC and AiSwimC; not placed on objects itself.
class EnemyAiBase : public Component {
  TF_COMPONENT(EnemyAiBase, Component)
 public:
  /// Behaviour state (the type of followState).
  enum class AIState : int32_t { Moving = 0, Pausing = 1, Idle = 2, Patrol = 3 };

  /// Predator (looks for targets); false: passive, flees from the player.
  bool Agressive = false;
  /// The model whose clip player plays the clips (the own object when empty).
  ObjectRef mainModel;
  /// The object being chased; empty when the creature has no target.
  ObjectRef followTarget;
  float approachDistance = 2;
  float detectRange = 15;
  /// Chase range limit; also widens the search of a wounded predator.
  float lostSight = 100;
  float speed = 4;
  float FleeAwayDistance = 20;
  bool useMecanim = false;
  Ref<Animator> animator;
  std::string movingAnimation;
  std::string walkAnimation;  // read by the patrol, not by the AI
  std::string idleAnimation;
  std::vector<std::string> attackAnimation;
  std::string hurtAnimation;
  /// Set for 0.2 s after a hit; the creature holds its place.
  bool flinch = false;
  /// Hits cause no flinch.
  bool stability = false;
  /// Set while an attack routine runs; the creature does not move.
  bool freeze = false;
  TemplateRef bulletPrefab;
  /// Where hit objects appear and which way they face (the own object when empty).
  ObjectRef attackPoint;
  /// Optional child shown for 0.5 s after each release.
  ObjectRef CastEffect;
  float attackCast = 0.3f;
  float attackDelay = 0.5f;
  AIState followState = AIState::Idle;
  /// Horizontal distance to the target, this frame.
  float distance = 0;
  int32_t atk = 0, matk = 0;
  bool cancelAttack = false;
  bool attacking = false;
  /// The object tagged "Player" last found by FindClosest.
  ObjectRef gos;
  AssetRef attackVoice;
  AssetRef hurtVoice;
  bool aimAtTarget = true;
  float aimUpward = 0.8f;
  /// The creature's own health display, shown while it chases or flees.
  Ref<Canvas> HealthCanvas;
  /// Distance to the player last measured by FindClosest.
  float distance1 = 0;

  static void Describe(ClassBuilder<EnemyAiBase>& b);

  void Start() override;
  void Update() override;

  /// The target's position at the creature's own height.
  Vec3 GetDestination() const;
  /// Passive creatures: switches the patrol's flight on below FleeAwayDistance, off beyond it + 10.
  void FindClosest();
  /// Predators: the nearest "Player" or "Ally" collider in range becomes the target.
  void FindClosestEnemy();
  /// One bite: wind-up, release of the hit object, recovery, then CheckDistance.
  Routine Attack();
  /// After an attack: bite again when in reach, else chase (or idle without a target).
  void CheckDistance();
  /// A hit: cancels a pending release, knocks back, and chases (unless `stability`).
  void Flinch(Vec3 dir);
  /// 0.2 s of flinch; a fleeing creature pauses its flight for 1.7 s.
  Routine KnockBack();
  /// Shows or hides HealthCanvas and switches the audio source on its object.
  void ShowHealthCanvas(bool on);

 protected:
  EnemyAiBase() = default;

 private:
  CreatureAnim Anim() const;
  void IdlePose() const;
  void SwimPose() const;
  void LookLevelAt(const Vec3& target);
  void MoveBy(const Vec3& motion);
  StatusC* Status();
  PatrollingAiC* Patrol();
  bool Wounded();

  Ref<StatusC> status_;
  Ref<PatrollingAiC> patrol_;
  Ref<CharacterController> controller_;
  Ref<AudioSource> audio_;
  std::vector<Collider*> nearby_;  // reused by FindClosestEnemy
  std::vector<GameObject*> targetCandidates_;  // the tagged players and allies, reused
  bool warnedNoStatus_ = false;
  bool warnedNoPatrol_ = false;
  bool warnedNoController_ = false;
};

}  // namespace tf::game

TF_ENUM_NAMES(tf::game::EnemyAiBase::AIState, "Moving", "Pausing", "Idle", "Patrol");
