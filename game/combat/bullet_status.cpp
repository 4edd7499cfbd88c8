/*
 * Carries the damage of one attack from its shooter to what it touches. Setting fixes the side,
 * the shooter and the rolled totalDamage; OnTriggerEnter then sends a contact to the scenery path,
 * which only the player's side has, and to a creature path if the two sides meet. The creature
 * paths pass totalDamage to the target's StatusC and keep its text answer in popDamage, which
 * feeds both the pop-up and the drain. Unless it penetrates, a carrier that has damaged a creature
 * ends in RemoveSelf.
 */
#include "game/combat/bullet_status.h"

#include <algorithm>
#include <charconv>

#include "engine/core/component_registration.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/attack_trigger.h"
#include "game/combat/bite_feedback.h"
#include "game/combat/hits_landed.h"
#include "game/combat/props_destroyer.h"
#include "game/combat/status.h"
#include "game/creatures/ai_set.h"
#include "game/creatures/vehicle_health.h"
#include "game/util/roles.h"
#include "game/shell/game_sounds.h"
#include "game/util/my_sound_manager.h"
#include "game/util/quest_progress.h"
#include "packages/camerashake/camera_shake.h"
#include "packages/fracture/fracture.h"
#include "packages/popuptext/popup_text.h"

namespace tf::game {

TF_REGISTER_COMPONENT(BulletStatusC);

namespace {

constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr float kVehiclePush = 500, kVehicleMagicPush = 750, kPropPush = 1200;
// The upper bound is left out of the roll, so a score is 2 to 9.
constexpr int32_t kSceneryScoreMin = 2, kSceneryScoreMaxExcluded = 10;
constexpr float kDrainPopupRise = 0.75f;
constexpr double kMineColliderOffSeconds = 1.5;

bool Contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

// Level geometry: a solid collider that nothing moves (no rigid body, not a character).
bool IsStaticScenery(const Collider& c) {
  return !c.isTrigger && c.attachedRigidbody() == nullptr && !c.Type().IsA(CharacterController::StaticType());
}

// The rotation authored in the template, so an effect keeps its own orientation instead of taking
// the carrier's; identity when there is no prototype.
Quat TemplateRotation(const TemplateRef& templ) {
  return templ.prototype ? templ.prototype->transform().localRotation() : Quat(1, 0, 0, 0);
}

}  // namespace

void BulletStatusC::Describe(ClassBuilder<BulletStatusC>& b) {
  // Quest and removing_ are run-time state and are not registered here.
  b.Field("damage", &BulletStatusC::damage)
      .Field("damageMax", &BulletStatusC::damageMax)
      .Field("playerAttack", &BulletStatusC::playerAttack)
      .Field("totalDamage", &BulletStatusC::totalDamage)
      .Field("variance", &BulletStatusC::variance)
      .Field("shooterTag", &BulletStatusC::shooterTag)
      .Field("shooter", &BulletStatusC::shooter)
      .Field("Popup", &BulletStatusC::Popup)
      .Field("hitEffect", &BulletStatusC::hitEffect)
      .Field("BurnEffect", &BulletStatusC::BurnEffect)
      .Field("CastEffect", &BulletStatusC::CastEffect)
      .Field("flinch", &BulletStatusC::flinch)
      .Field("penetrate", &BulletStatusC::penetrate)
      .Field("popDamage", &BulletStatusC::popDamage)
      .Field("AttackType", &BulletStatusC::AttackType)
      .Field("element", &BulletStatusC::element)
      .Field("drainHp", &BulletStatusC::drainHp);
}

// --- Set-up ---------------------------------------------------------------------------------

void BulletStatusC::Setting(int32_t str, int32_t mag, std::string_view tag, GameObject* owner) {
  shooterTag.assign(tag);
  shooter = owner;
  // Any type other than Physic uses mag, the same split that TakeDamage makes.
  playerAttack = AttackType == AtkType::Physic ? str : mag;
  Random& random = world().random();
  const int64_t r1 = random.Range(damage, damageMax);
  const int64_t r2 = random.Range(100 - variance, 100 + variance);
  // With playerAttack 20, r1 5 and r2 110 the total is 25 * 110 / 100 = 27, the fraction dropped.
  // The sum is done in 64 bits and clamped, so large stats stop at the int32 limits instead of
  // wrapping.
  const int64_t total = (static_cast<int64_t>(playerAttack) + r1) * r2 / 100;
  totalDamage = static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

void BulletStatusC::Start() {
  // Keeps the lower bound 100 - variance from going below zero in a Setting that runs after this,
  // such as the one a mine makes on contact.
  variance = std::clamp(variance, 1, 100);
  Quest = QuestProgress::Of(world());
  if (CastEffect) Spawn(CastEffect, transform().position(), TemplateRotation(CastEffect));
}

// The relation is one-way and closed: "Mine" harms the player but not an ally, and a side not
// named here, an empty one included, harms nobody.
bool BulletStatusC::SidesMeet(std::string_view side, std::string_view target) {
  if (side == "Player") return target == "Enemy";
  if (side == "Enemy") return target == "Player" || target == "Ally";
  if (side == "Mine") return target == "Player";
  return false;
}

// Turns the text answer of a hit into health for the attacker. With 20 percent, "37" gives 740 /
// 100 = 7; with 5 percent, "10" gives a product of 50, which is raised to 1. The whole text must
// be a number, so a word or a number with anything after it drains nothing.
int32_t BulletStatusC::DrainFor(int32_t drainPercent, std::string_view result) {
  if (drainPercent < 1 || result.empty()) return 0;
  int64_t dealt = 0;
  const auto [end, err] = std::from_chars(result.data(), result.data() + result.size(), dealt);
  if (err != std::errc() || end != result.data() + result.size()) return 0;  // "Miss", "Guard"...
  const int64_t product = static_cast<int64_t>(drainPercent) * dealt;
  if (product < 100) return 1;
  return static_cast<int32_t>(std::min<int64_t>(product / 100, INT32_MAX));
}

// --- Contact ----------------------------------------------------------------------------------

void BulletStatusC::OnTriggerEnter(Collider& other) {
  // Runs before the side test, since vehicles, buildings and props carry tags that SidesMeet does
  // not accept.
  if (shooterTag == "Player") HitScenery(other);
  GameObject& target = other.gameObject();
  // A target already due for removal takes no further damage.
  if (target.IsDestroyRequested() || !SidesMeet(shooterTag, target.tag())) return;
  if (shooterTag == "Player")
    HitEnemy(target);
  else
    HitOwnSide(other);
}

void BulletStatusC::HitScenery(Collider& other) {
  GameObject& target = other.gameObject();
  if (Rigidbody* body = target.GetComponent<Rigidbody>()) {
    const bool worthIt = target.CompareTag("Vehicle") || target.CompareTag("Building") || target.CompareTag("Props");
    // Marked before the handlers below, which remove this carrier: BiteFeedback reports a tracked
    // bite that goes unmarked as a miss.
    if (BiteFeedback* feedback = worthIt ? Feedback() : nullptr) feedback->Connected(*this);
    if (target.CompareTag("Vehicle"))
      HitVehicle(target, *body);
    else if (target.CompareTag("Building"))
      HitBuilding(target);
    else if (target.CompareTag("Props"))
      HitProp(target, *body);
  }

  // A magic carrier that burns leaves fire on level geometry and earns a small score. The contact
  // does not remove the carrier, and the pop-up is shown even when there is no quest to add the
  // score to.
  if (AttackType == AtkType::Magic && BurnEffect && IsStaticScenery(other)) {
    Spawn(BurnEffect, transform().position(), TemplateRotation(BurnEffect));
    const int32_t r = world().random().Range(kSceneryScoreMin, kSceneryScoreMaxExcluded);
    ShowPopup(transform().position(), transform().rotation(), "+" + std::to_string(r), &kGreen);
    if (QuestProgress* quest = Quest.Get()) quest->AddScore(r);
  }

  // Matched by part of the name, so numbered or prefixed copies count too. Each collider of this
  // object is paired with the touched one, to keep the two from meeting again.
  if (Contains(target.name(), "Spawner") || Contains(target.name(), "SoundManager"))
    for (Collider* own : GetComponents<Collider>()) physics::IgnoreCollision(*own, other);
}

void BulletStatusC::HitVehicle(GameObject& vehicle, Rigidbody& body) {
  if (!hitEffect) {
    RemoveSelf();
    return;
  }
  const Vec3 forward = AttackerForward();
  // The push follows the attacker's facing, not the line from the carrier to the vehicle. Magic
  // pushes half as hard again, 750 against 500, and only magic shows the hit effect here.
  if (AttackType == AtkType::Physic) {
    body.AddForce(forward * kVehiclePush);
    body.AddTorque(forward * kVehiclePush);
  } else {
    body.AddForce(forward * kVehicleMagicPush);
    body.AddTorque(forward * kVehicleMagicPush);
    world().InstantiatePooled(hitEffect, transform().position(), TemplateRotation(hitEffect));
  }
  PlayImpactSound(vehicle.tag());
  DamageStructure(vehicle, false);
  if (BurnEffect) AttachFire(vehicle);
  ShakeCamera();
  RemoveSelf();
}

void BulletStatusC::HitBuilding(GameObject& building) {
  if (BurnEffect) AttachFire(building);
  DamageStructure(building, true);
  RemoveSelf();
}

void BulletStatusC::HitProp(GameObject& prop, Rigidbody& body) {
  // A kinematic body does not answer to forces, so a resting prop must be released before the push
  // below can move it.
  if (body.isKinematic) {
    body.isKinematic = false;
    body.useGravity = true;
  }
  CountPlayerHit();
  fracture::Explode(prop);
  const Vec3 forward = AttackerForward();
  body.AddForce(forward * kPropPush);
  body.AddTorque(forward * kPropPush);
  PlayImpactSound(prop.name());
  ShakeCamera();
  if (auto* destroyer = prop.GetComponent<PropsDestroyer>()) destroyer->DestroyProp(1);
  if (BurnEffect) AttachFire(prop);
  RemoveSelf();
}

// Rolls its damage afresh from damage to damageMax, so neither the attacker's strength nor the
// variance in totalDamage counts against structures. The same number is taken from Health, shown
// and added to the score. A target without VehicleHealth gives no score, pop-up or counted hit.
void BulletStatusC::DamageStructure(GameObject& target, bool building) {
  auto* health = target.GetComponent<VehicleHealth>();
  if (!health) return;
  const int32_t d = world().random().Range(damage, damageMax);
  health->Health -= d;
  CountPlayerHit();
  ShowPopup(transform().position(), transform().rotation(), "-" + std::to_string(d), &kRed);
  if (QuestProgress* quest = Quest.Get()) quest->AddScore(d);
  // HitVehicle shakes the camera itself, so only buildings need it here.
  if (building) ShakeCamera();
  PlayImpactSound(target.tag());
  // Last, so that it judges the reduced Health after the score and pop-up are done.
  health->CheckHealth();
}

// Only the player's own attacks: an ally's bite carries the player's side but not its hand.
void BulletStatusC::CountPlayerHit() {
  const GameObject* attacker = shooter.Get();
  if (attacker && attacker->CompareTag("Player")) PlayerHits::Of(world()).Count(world().time().time());
}

// An enemy without a StatusC leaves the carrier as it is, not even removed. Otherwise the order
// matters: the pop-up is placed before the damage, but its text waits for the answer from
// TakeDamage.
void BulletStatusC::HitEnemy(GameObject& enemy) {
  auto* status = enemy.GetComponent<StatusC>();
  if (!status) return;  // nothing to damage
  GameObject* popup = nullptr;
  if (Popup)
    popup = world().InstantiatePooled(Popup, enemy.transform().position(), transform().rotation());
  else
    log::Warning("BulletStatusC '" + gameObject().name() + "': no Popup template; the damage is not shown");
  popDamage = TakeDamage(*status);
  // Called whatever the answer was, so a bite that was guarded or did no harm still counts as
  // landed.
  if (BiteFeedback* feedback = Feedback()) feedback->LandedOn(*this, enemy);
  CountPlayerHit();
  // The player's own hurt sound comes with its flinch; every other target sounds the hit.
  if (!enemy.CompareTag("Player")) GameSounds::Play(world(), Cue::Hit);
  if (GameObject* attacker = shooter.Get()) {
    if (auto* display = attacker->GetComponent<EnemyHealthDisplay>()) display->ShowEnemy(enemy);
    else SayMissingOnce(world(), "EnemyHealthDisplay", "BulletStatusC: the attacker has no enemy health display; hit enemies' health is not shown");
  }
  if (popup) SetPopupText(*popup, popDamage, nullptr);
  if (hitEffect) world().InstantiatePooled(hitEffect, transform().position(), transform().rotation());
  if (flinch) Flinch(enemy, false);
  DrainAndRemove();
}

// Handles carriers of the "Enemy" and "Mine" sides, whose targets are the player and, for "Enemy",
// allies too.
void BulletStatusC::HitOwnSide(Collider& other) {
  GameObject& target = other.gameObject();
  if (gameObject().CompareTag("Mine")) {
    // A mine has no attacker to set it up, so it does so on contact: with zero stats the total
    // comes from its own damage roll, and it becomes its own shooter.
    Setting(0, 0, "Mine", &gameObject());
    // Started on the touched collider because a mine that does not penetrate asks for its own
    // removal at the end of this method, well before the wait is over.
    other.StartRoutine(Col_Enabler(Ref<Collider>(&other)));
  }
  auto* status = target.GetComponent<StatusC>();
  if (!status) return;
  popDamage = TakeDamage(*status);
  if (Popup) ShowPopup(transform().position(), transform().rotation(), popDamage, nullptr);
  if (hitEffect) world().InstantiatePooled(hitEffect, transform().position(), transform().rotation());
  if (flinch) Flinch(target, true);
  DrainAndRemove();
}

// The answer is text because it may be a word instead of an amount; DrainFor sorts out the two.
std::string BulletStatusC::TakeDamage(StatusC& status) {
  return AttackType == AtkType::Physic ? status.OnDamage(totalDamage, element)
                                       : status.OnMagicDamage(totalDamage, element);
}

void BulletStatusC::Flinch(GameObject& target, bool playerSide) {
  Vec3 dir = target.transform().position() - transform().position();
  const float len = glm::length(dir);
  // A unit vector from the carrier to the target, so the push leads away from the hit: from (1, 0,
  // 0) to (1, 0, 2) it is (0, 0, 1). When the two coincide it is zero, which avoids a division by
  // zero.
  dir = len > 1e-6f ? dir / len : Vec3(0);
  if (!playerSide) {
    if (auto* ai = target.GetComponent<AIsetC>()) ai->Flinch(dir);
    target.SendMessage("Flinch", dir);
    return;
  }
  if (auto* controller = target.GetComponent<AttackTriggerC>()) controller->Flinch(dir);
  // An ally whose companion AI is switched off takes no push.
  if (target.CompareTag("Ally"))
    if (auto* ally = target.GetComponent<AllyAi>(); ally && !ally->enabled()) return;
  target.SendMessage("Flinch", dir);
}

// Must follow TakeDamage, as it reads the popDamage of this hit. If the attacker is gone there is
// no heal, but the carrier is still removed.
void BulletStatusC::DrainAndRemove() {
  GameObject* attacker = shooter.Get();
  const int32_t heal = attacker ? DrainFor(drainHp, popDamage) : 0;
  if (heal > 0) {
    ShowPopup(attacker->transform().position() + Vec3(0, kDrainPopupRise, 0), transform().rotation(),
              std::to_string(heal), &kGreen);
    if (auto* status = attacker->GetComponent<StatusC>()) status->Heal(heal, 0);
  }
  if (!penetrate) RemoveSelf();
}

// Holds a handle and looks it up again after the wait, since the collider's object may be
// destroyed in the meantime. While the collider is off it sets off no further contacts.
Routine BulletStatusC::Col_Enabler(Ref<Collider> other) {
  if (Collider* c = other.Get()) c->SetEnabled(false);
  co_await WaitForSeconds{kMineColliderOffSeconds};
  if (Collider* c = other.Get()) c->SetEnabled(true);
}

// --- Helpers ----------------------------------------------------------------------------------

GameObject* BulletStatusC::Spawn(const TemplateRef& templ, const Vec3& position, const Quat& rotation,
                                 GameObject* parent) {
  return world().Instantiate(templ, position, rotation, parent);
}

// A null colour leaves the label's colour alone; losses, scores and heals pass their own. Returns
// null when there is no template or no object came of it.
GameObject* BulletStatusC::ShowPopup(const Vec3& position, const Quat& rotation, std::string_view text,
                                     const Color* colour) {
  if (!Popup) {
    log::Warning("BulletStatusC '" + gameObject().name() + "': no Popup template; pop-up \"" + std::string(text) +
                 "\" skipped");
    return nullptr;
  }
  GameObject* popup = world().InstantiatePooled(Popup, position, rotation);
  if (popup) SetPopupText(*popup, text, colour);
  return popup;
}

void BulletStatusC::SetPopupText(GameObject& popup, std::string_view text, const Color* colour) {
  auto* label = popup.GetComponentInChildren<PopupText>(true);
  if (!label) {
    log::Warning("BulletStatusC: pop-up template '" + Popup.name + "' has no PopupText");
    return;
  }
  label->SetText(text);
  if (colour) label->SetColor(*colour);
}

// Callers check BurnEffect first. The fire becomes a child of the target so that it moves along
// with it.
void BulletStatusC::AttachFire(GameObject& target) {
  if (GameObject* fire = Spawn(BurnEffect, target.transform().position(), TemplateRotation(BurnEffect)))
    fire->transform().SetParent(&target, true);
}

Vec3 BulletStatusC::AttackerForward() const {
  if (GameObject* attacker = shooter.Get()) return attacker->transform().forward();
  return transform().forward();  // a carrier placed without an attacker pushes along its own facing
}

// Vehicles and buildings pass their tag but props their object name, so the sound manager must
// know sounds by both.
void BulletStatusC::PlayImpactSound(const std::string& name) {
  if (MySoundManager* sounds = MySoundManager::ins(world())) sounds->PlaySound(name);
}

// Null when the attacker is gone or has no BiteFeedback, so callers test the result.
BiteFeedback* BulletStatusC::Feedback() const {
  GameObject* attacker = shooter.Get();
  return attacker ? attacker->GetComponent<BiteFeedback>() : nullptr;
}

// Uses the quest's camera alone; unlike BiteFeedback, it does not fall back to the attacker's
// camera.
void BulletStatusC::ShakeCamera() {
  QuestProgress* quest = Quest.Get();
  GameObject* camera = quest ? quest->GameCamera() : nullptr;
  if (!camera) return;
  if (auto* shake = camera->GetComponent<CameraShake>()) shake->PlayShake();
}

void BulletStatusC::RemoveSelf() {
  // Several contacts can ask for removal before the object is gone; only the first request is
  // passed on.
  if (removing_) return;
  removing_ = true;
  world().Destroy(&gameObject());
}

}  // namespace tf::game
