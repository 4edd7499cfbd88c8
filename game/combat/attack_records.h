#pragma once
// The plain records and enumerations of the player's attack controller: movement rules while an
// attack plays, the aiming mode, one skill slot, and the attack voices.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace tf::game {

/// How the creature may move while a swing or a cast plays.
enum class whileAtk : int32_t {
  MeleeFwd = 0,  // the motor's control is off for the swing
  Immobile = 1,  // control off and `isAttacking` raised
  WalkFree = 2,  // keeps moving freely
};

/// Whether a clip field is set (a clip without a name is an empty entry).
inline bool IsSet(const AnimationClip& clip) { return !clip.name.empty(); }

/// How the attack point is aimed.
enum class AimType : int32_t {
  Normal = 0,   // the attack point turns with the camera's aim every frame
  Raycast = 1,  // the camera's lock-on is on from the start; the attack point is left alone
};

/// One skill slot of the attack controller.
struct SkillSetting {
  std::string skillName;
  AssetRef icon;
  /// The skill's hit object; a slot is usable only when this is set.
  TemplateRef skillPrefab;
  ObjectRef AttackPoint;
  /// Played when the cast starts; required.
  AnimationClip skillAnimation;
  int32_t manaCost = 10;
  /// Seconds from the start of the cast to the release of the hit object.
  float castTime = 0.5f;
  /// Seconds added to the cast's time for the earliest next attack; also the wait after the release.
  float skillDelay = 0.3f;
  std::string description;
  /// Effect shown on the creature during the cast.
  TemplateRef castEffect;
  /// Message sent to the player object when the cast starts (empty: none).
  std::string sendMsg;
  whileAtk whileAttack = whileAtk::Immobile;

  static void Describe(RecordBuilder<SkillSetting>& b);
};

/// The attack controller's voices.
struct AtkSound {
  /// One per combo step.
  std::vector<AssetRef> attackComboVoice = std::vector<AssetRef>(3);
  AssetRef magicCastVoice;
  AssetRef hurtVoice;

  static void Describe(RecordBuilder<AtkSound>& b);
};

}  // namespace tf::game

TF_ENUM_NAMES(tf::game::whileAtk, "MeleeFwd", "Immobile", "WalkFree");
TF_ENUM_NAMES(tf::game::AimType, "Normal", "Raycast");
