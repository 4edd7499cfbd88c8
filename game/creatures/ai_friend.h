#pragma once
// The allied companion AI: serves a master (the player, or the creature that summoned it), stays
// near it and fights the nearest enemy of the scene. It swims at its target in three dimensions,
// attacks in series of one or more hits, is pushed back and interrupted when hit, and is pulled
// straight back when its master gets too far. Its hits carry the player's side, so they strike
// enemies only; enemies hunt it like the player (tag "Ally"). Hits arrive as the message "Flinch".

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "game/util/roles.h"

namespace tf {
class Animator;
class AudioSource;
class CharacterController;
}  // namespace tf

namespace tf::game {

class StatusC;
struct CreatureAnim;

class AIfriendC : public AllyAi {
  TF_COMPONENT(AIfriendC, AllyAi)
 public:
  /// Behaviour state (the type of followState). Escape is never entered.
  enum class AIStatef : int32_t { Moving = 0, Pausing = 1, Escape = 2, Idle = 3, FollowMaster = 4 };
  /// Immobile attacks where it stands; MeleeDash starts each attack with a short forward dash.
  enum class AIatkType : int32_t { Immobile = 0, MeleeDash = 1 };

  /// Class-wide flags a scene may carry; nothing reads or writes them.
  struct SharedMateFlags {
    bool mateIsEating = false;
    bool mateFound = false;
    float distanceFromMate = 0;
  };
  static SharedMateFlags& Shared(World& world);

  /// The creature served and followed.
  ObjectRef master;
  /// The model whose clip player plays the clips (the own object when empty).
  ObjectRef mainModel;
  bool useMecanim = false;
  Ref<Animator> animator;
  /// The nearest enemy, or Mate when the scene has none.
  ObjectRef followTarget;
  /// The player: the fallback target, and whom the ally turns to when it eats.
  ObjectRef Mate;
  /// Attack range.
  float approachDistance = 30;
  /// Range in which an idle ally notices its target; also the leash of a chase.
  float detectRange = 100;
  /// A chase ends when the target is this far or farther.
  float lostSight = 200;
  float speed = 4;
  std::string movingAnimation, idleAnimation, eatAnimation;
  /// Clip n plays for the n-th attack of a series; the count is the series length.
  std::vector<std::string> attackAnimation = std::vector<std::string>(1);
  std::string hurtAnimation;
  bool stayWithMate = false;
  /// Hits cause no flinch and no interruption.
  bool stability = false;
  /// Set while a series runs; the per-frame behaviour waits.
  bool freeze = false;
  TemplateRef attackPrefab;
  /// Where hit objects appear and which way they face (the own object when empty).
  ObjectRef attackPoint;
  /// Wind-up: from the attack clip to the release.
  float attackCast = 0.5f;
  /// Recovery after a series.
  float attackDelay = 1;
  /// Pause after each release.
  float continueAttackDelay = 0.8f;
  AIatkType attackType = AIatkType::Immobile;
  /// Voice of the n-th release of a series.
  std::vector<AssetRef> attackVoice = std::vector<AssetRef>(3);
  AssetRef hurtVoice;
  /// Shown while a series runs.
  ObjectRef castEffect;

  static void Describe(ClassBuilder<AIfriendC>& b);

  void Start() override;
  void Update() override;
  void ServeMaster(GameObject& newMaster) override { master = &newMaster; }

  /// A hit: drops a pending release, knocks back for 0.2 s and chases (unless `stability`).
  void Flinch(Vec3 dir);
  /// The nearest active object tagged "Enemy" and not dead becomes the target; none leaves it as
  /// it was.
  void FindClosest();
  /// At the end of a series: return to the master, chase, attack again, or idle.
  void CheckDistance();
  /// The target's position at the creature's own height.
  Vec3 GetDestination() const;
  /// The master's position at the creature's own height; the origin without a master.
  Vec3 GetMasterPosition() const;

  Routine Attack();
  Routine MeleeDash();
  Routine KnockBack();

  AIStatef state() const { return followState; }
  bool flinching() const { return flinch; }
  bool dashing() const { return meleefwd; }
  /// Attacks per series, taken from attackAnimation at start-up.
  int32_t attacksPerSeries() const { return continueAttack; }
  /// Level distances of the last state decision.
  float targetDistance() const { return distance; }
  float masterLevelDistance() const { return masterDistance; }

 private:
  CreatureAnim Anim() const;
  void RunPose() const;
  void IdlePose() const;
  void LookLevelAt(const GameObject& target);
  void MoveBy(const Vec3& motion);
  float LevelDistanceTo(const GameObject& other) const;
  StatusC* Status() const { return status_.Get(); }
  bool StatusFrozen() const;
  void Release(int32_t c);
  void DecideState(GameObject& masterObject, GameObject& target);

  bool flinch = false;
  int32_t continueAttack = 1;
  AIStatef followState = AIStatef::Idle;
  float distance = 0, masterDistance = 0;
  int32_t atk = 0, mag = 0;
  bool cancelAttack = false;
  bool meleefwd = false;
  // One series at a time: a chase that reaches its target while the recovery of an interrupted
  // series still runs waits for that series to decide again.
  bool seriesRunning_ = false;

  Ref<StatusC> status_;
  Ref<CharacterController> controller_;
  Ref<AudioSource> audio_;
  bool warnedNoController_ = false;
};

}  // namespace tf::game

TF_ENUM_NAMES(tf::game::AIfriendC::AIStatef, "Moving", "Pausing", "Escape", "Idle", "FollowMaster");
TF_ENUM_NAMES(tf::game::AIfriendC::AIatkType, "Immobile", "MeleeDash");
