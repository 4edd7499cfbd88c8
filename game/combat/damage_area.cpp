/*
 * Turns a player's entry into the trigger volume into one hit of Normal element on that player's
 * status.
 */
#include "game/combat/damage_area.h"

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/combat/status.h"

namespace tf::game {

TF_REGISTER_COMPONENT(DamageAreaC);

void DamageAreaC::Describe(ClassBuilder<DamageAreaC>& b) { b.Field("damage", &DamageAreaC::damage); }

void DamageAreaC::OnTriggerEnter(Collider& other) {
  GameObject& target = other.gameObject();
  if (!target.CompareTag("Player")) return;
  // The status is looked up on the collider's own object; without one nothing happens.
  if (auto* status = target.GetComponent<StatusC>()) status->OnDamage(damage, Elementala::Normal);
}

}  // namespace tf::game
