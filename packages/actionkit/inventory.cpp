/*
 * Keeps the character's weapon list and the index of the one held, and announces a change to the
 * object's other components by message.
 */
#include "packages/actionkit/inventory.h"

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"

namespace tf::actionkit {

TF_REGISTER_COMPONENT(Inventory);

void Inventory::Weapon::Describe(RecordBuilder<Weapon>& b) {
  b.Field("weaponName", &Weapon::weaponName).Field("whileAttack", &Weapon::whileAttack);
}

void Inventory::Describe(ClassBuilder<Inventory>& b) {
  b.Field("weapons", &Inventory::weapons).Field("weaponEquip", &Inventory::weaponEquip);
  b.Message("EquipWeapon", &Inventory::EquipWeapon);
}

void Inventory::Start() {
  // A negative index means starting unarmed, which should not raise the warning in EquipWeapon.
  if (weaponEquip >= 0) EquipWeapon(weaponEquip);
}

void Inventory::EquipWeapon(int32_t index) {
  // A refused index leaves weaponEquip as it was and sends no messages.
  if (index < 0 || index >= static_cast<int32_t>(weapons.size())) {
    log::Warning("Inventory on '" + gameObject().name() + "': no weapon " + std::to_string(index) + " to equip");
    return;
  }
  // Stored before the messages, so a receiver that reads it sees the new weapon.
  weaponEquip = index;
  const Weapon& w = weapons[static_cast<size_t>(index)];
  gameObject().SendMessage("WhileAttackSet", w.whileAttack);
  gameObject().SendMessage("AnimationSpeedSet");
}

}  // namespace tf::actionkit
