#pragma once
// The player creature's combat controller: reads the attack input, runs the melee combo and the
// skill casts as timed routines, releases hit objects at the attack point, reacts to hits (hurt
// voice and clip, camera shake, a half-second flinch) and keeps the special-attack counter that a
// rewarded video refills.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "game/ads/rewarded_event.h"
#include "game/combat/attack_records.h"
#include "game/shell/game_sounds.h"

namespace tf {
class Text;
class AudioSource;
}  // namespace tf

namespace tf::game {

class ARPGcameraC;
class BulletStatusC;
class QuestProgress;
class StatusC;

class AttackTriggerC : public Component {
  TF_COMPONENT(AttackTriggerC, Component)
 public:
  /// Seconds after `nextFire` within which a new swing continues the combo.
  static constexpr float kComboResetSeconds = 0.5f;
  /// Length of the hit reaction.
  static constexpr float kFlinchSeconds = 0.5f;
  /// Taken off the state machine's report of clips playing to give the after-combo pause.
  static constexpr float kMecanimPauseTrim = 0.3f;
  /// Legacy clip layers of the combo steps and the skill casts.
  static constexpr int kComboLayer = 15;
  static constexpr int kSkillLayer = 16;
  /// Cool-down of the special-attack button: fill step and the game seconds between steps.
  static constexpr float kCooldownFillStep = 0.01f;
  static constexpr float kCooldownStepSeconds = 0.1f;
  /// Special attacks a watched video adds.
  static constexpr int32_t kVideoRewardAttacks = 2;

  // Scene data and state, in the order the scene author sees them.
  ObjectRef mainModel;  // the model whose legacy animation plays the clips; own object by default
  Ref<QuestProgress> QM;
  ObjectRef attackPoint;      // where hit objects appear and which way they face
  ObjectRef cameraZoomPoint;  // camera target when aiming is not Normal
  TemplateRef attackPrefab;   // the melee hit object
  bool useMecanim = false;    // animations through the state machine (else the legacy player)
  whileAtk whileAttack = whileAtk::MeleeFwd;
  AimType aimingType = AimType::Normal;
  bool atkDelay = false;  // the pause after a finished combo
  bool freeze = false;    // ignores all input
  float attackSpeed = 0.15f;
  float nextFire = 0;  // game time of the earliest next attack
  float atkDelay1 = 0.1f;
  std::vector<AnimationClip> attackCombo = std::vector<AnimationClip>(3);  // combo clips, in order
  float attackAnimationSpeed = 1;
  std::vector<SkillSetting> skill = std::vector<SkillSetting>(3);
  bool isAttacking = false;  // during an Immobile swing
  AnimationClip hurt;
  AnimationClip specialAttackAnimation;
  bool isCasting = false;  // while a combo step or a skill cast runs
  int32_t c = 0;           // the next combo step
  int32_t conCombo = 0;    // swings requested and not yet released
  ObjectRef Maincam;       // the follow camera
  TemplateRef MaincamPrefab;
  TemplateRef attackPointPrefab;
  int32_t str = 0, matk = 0;
  bool flinch = false;
  int32_t skillEquip = 0;
  AtkSound sound;
  ObjectRef pet;  // the current companion
  ObjectRef castEff;
  ObjectRef HurtPnl;
  Ref<Text> AttacksLeft;
  ObjectRef watchVideoPnl;

  static void Describe(ClassBuilder<AttackTriggerC>& b);

  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

  /// One combo step (started by the attack key).
  Routine AttackCombo();
  /// Casts skill slot `skillID`.
  Routine MagicSkill(int32_t skillID);
  /// The HUD's special-attack button: spends one special attack, or offers the video when none is left.
  void MagicAttack(int32_t id);
  /// The special-attack button's cool-down (slot 0 only).
  Routine attackDisabler(int32_t id);
  /// Shows the special attacks left ("Ads" at none).
  void UpdateAttacksLeft();
  /// Grants two special attacks and closes the video offer.
  void watchVideoReward();
  /// The video panel's button: asks the mediation controller for a rewarded video; the reward
  /// follows when the video completes.
  void WatchVideoForAttacks();
  /// The video panel's way out: the panel closes and play goes on without special attacks (the
  /// counter stays at none, so the next press offers the video again).
  void DeclineVideoForAttacks();
  /// Pauses or resumes the quest timer.
  void PauseTimer(bool val);
  /// Hit reaction; `dir` (the push direction) does not change the player's reaction.
  void Flinch(Vec3 dir);
  /// The half-second flinch: input ignored and the hurt overlay shown.
  Routine KnockBack();
  /// Movement rule for melee swings from a weapon's value (2 WalkFree, 1 Immobile, else MeleeFwd).
  void WhileAttackSet(int32_t watk);
  /// Plays the special-attack state and switches the motor's control off.
  void specialAttack();
  /// Turns the attack point at what lies under the screen's centre.
  void Aiming();

  /// Skill cost after a reduction of `reducePercent` (integer arithmetic; 100 or more: free).
  static int32_t ReducedCost(int32_t cost, int32_t reducePercent);
  /// Whether a video reward asked for by this controller is still awaited.
  bool videoRequested() const { return videoRequested_; }

 private:
  StatusC* Status();
  void SetMotorControl(bool on);
  /// Plays `voice` once on the creature's source, or the scene's `fallback` cue when it has none.
  void PlayVoiceOnce(const AssetRef& voice, Cue fallback);
  /// Plays a clip at once: a state-machine state, or the legacy clip on `mainModel` (play-now queue).
  void PlayClipNow(const AnimationClip& clip, int legacyLayer, bool throughAttackAnimation);
  /// Seconds of the after-combo pause for the clip just started.
  float ComboPauseFor(const AnimationClip& clip);
  /// An instance of `templ` at the attack point with this attacker's values; its carrier or null.
  BulletStatusC* ReleaseHit(const TemplateRef& templ);
  /// The melee bite: turned by the creature's aim assist when it has one, and watched for a miss.
  BulletStatusC* ReleaseBite();
  ARPGcameraC* FollowCamera() const;
  bool SlotUsable(int32_t slot) const;
  void SetCameraLockOn(bool on);
  void RefreshAttackValues();
  bool InputBlocked();
  void OnRewardedVideoCompleted();
  /// The legacy path takes the hurt clip from the player's legacy animation glue.
  void TakeHurtClipFromLegacyGlue();

  Ref<StatusC> status_;
  RewardedVideoEvent::Id rewardSubscription_ = 0;
  bool videoRequested_ = false;
};

}  // namespace tf::game
