#pragma once
// The damage carrier on every hit object (a melee swing, a bite, a blast, a projectile). The
// attacker calls Setting right after creating the hit object; the hit object's trigger volume then
// damages characters of the other side, pushes, burns and wrecks vehicles, buildings and props,
// shows pop-ups, makes the target flinch, drains life back to the attacker and removes itself.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "game/combat/status_records.h"

namespace tf {
class Rigidbody;
}  // namespace tf

namespace tf::game {

/// Which attack value and which defence a hit uses.
enum class AtkType : int32_t { Physic = 0, Magic = 1 };

class BiteFeedback;
class QuestProgress;
class StatusC;

class BulletStatusC : public Component {
  TF_COMPONENT(BulletStatusC, Component)
 public:
  int32_t damage = 10;     // lower bound of the carrier's own random damage
  int32_t damageMax = 20;  // upper bound (excluded)
  int32_t playerAttack = 5;
  int32_t totalDamage = 0;
  int32_t variance = 15;  // spread in percent
  std::string shooterTag = "Player";
  ObjectRef shooter;
  TemplateRef Popup;
  TemplateRef hitEffect;
  TemplateRef BurnEffect;
  TemplateRef CastEffect;
  bool flinch = false;
  bool penetrate = false;
  std::string popDamage;
  AtkType AttackType = AtkType::Physic;
  Elementala element = Elementala::Normal;
  Ref<QuestProgress> Quest;
  int32_t drainHp = 0;  // percent of the dealt damage returned to the shooter as health

  static void Describe(ClassBuilder<BulletStatusC>& b);

  /// Takes the attacker's values: side, attacker, and the rolled damage for characters.
  void Setting(int32_t str, int32_t mag, std::string_view tag, GameObject* owner);
  /// Switches `other` off for 1.5 s; owned by the collider so it outlives the hit object.
  static Routine Col_Enabler(Ref<Collider> other);

  /// Whether a carrier of side `shooterSide` acts on a character tagged `targetTag`.
  static bool SidesMeet(std::string_view shooterSide, std::string_view targetTag);
  /// Health returned for a result text: 0 for a non-number or when drain is off.
  static int32_t DrainFor(int32_t drainPercent, std::string_view result);

  void Start() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  void HitScenery(Collider& other);
  void HitVehicle(GameObject& vehicle, Rigidbody& body);
  void HitBuilding(GameObject& building);
  void HitProp(GameObject& prop, Rigidbody& body);
  void DamageStructure(GameObject& target, bool building);
  void HitEnemy(GameObject& enemy);
  void CountPlayerHit();
  void HitOwnSide(Collider& other);
  std::string TakeDamage(StatusC& status);
  void Flinch(GameObject& target, bool playerSide);
  void DrainAndRemove();

  GameObject* Spawn(const TemplateRef& templ, const Vec3& position, const Quat& rotation, GameObject* parent = nullptr);
  /// A pop-up from `Popup`; `colour` null keeps the template's colour. Null when it cannot.
  GameObject* ShowPopup(const Vec3& position, const Quat& rotation, std::string_view text, const Color* colour);
  void SetPopupText(GameObject& popup, std::string_view text, const Color* colour);
  void AttachFire(GameObject& target);
  Vec3 AttackerForward() const;
  void PlayImpactSound(const std::string& name);
  void ShakeCamera();
  void RemoveSelf();
  /// The attacker's bite feedback, or null.
  BiteFeedback* Feedback() const;

  bool removing_ = false;
};

}  // namespace tf::game

TF_ENUM_NAMES(tf::game::AtkType, "Physic", "Magic");
