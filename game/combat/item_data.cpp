/*
 * Ties the item table's members to the names the reflection layer knows them by.
 * ItemDataC::Describe registers the two lists, while Equip and Usable each describe their own
 * record, so an entry's fields are named by its own Describe. No item logic runs here; the default
 * figures come from the member initialisers in the class.
 */
#include "game/combat/item_data.h"

#include "engine/core/component_registration.h"
#include "engine/core/reflect.h"

namespace tf::game {

TF_REGISTER_COMPONENT(ItemDataC);

// Each string is separate from the member pointer beside it: the compiler checks the pointer but
// not the text, so renaming a member leaves the described name as it was until it is edited here.
// A new Equip member needs its own line to be described.
void ItemDataC::Equip::Describe(RecordBuilder<Equip>& b) {
  b.Field("itemName", &Equip::itemName)
      .Field("icon", &Equip::icon)
      .Field("iconSprite", &Equip::iconSprite)
      .Field("spriteColor", &Equip::spriteColor)
      .Field("model", &Equip::model)
      .Field("assignAllWeapon", &Equip::assignAllWeapon)
      .Field("description", &Equip::description)
      .Field("description2", &Equip::description2)
      .Field("description3", &Equip::description3)
      .Field("price", &Equip::price)
      .Field("weaponType", &Equip::weaponType)
      .Field("attack", &Equip::attack)
      .Field("defense", &Equip::defense)
      .Field("magicAttack", &Equip::magicAttack)
      .Field("magicDefense", &Equip::magicDefense)
      .Field("EquipmentType", &Equip::EquipmentType)
      .Field("attackPrefab", &Equip::attackPrefab)
      .Field("attackCombo", &Equip::attackCombo)
      .Field("idleAnimation", &Equip::idleAnimation)
      .Field("runAnimation", &Equip::runAnimation)
      .Field("rightAnimation", &Equip::rightAnimation)
      .Field("leftAnimation", &Equip::leftAnimation)
      .Field("backAnimation", &Equip::backAnimation)
      .Field("jumpAnimation", &Equip::jumpAnimation)
      .Field("jumpUpAnimation", &Equip::jumpUpAnimation)
      .Field("whileAttack", &Equip::whileAttack)
      .Field("attackSpeed", &Equip::attackSpeed)
      .Field("attackDelay", &Equip::attackDelay)
      .Field("statusResist", &Equip::statusResist)
      .Field("canDoubleJump", &Equip::canDoubleJump)
      .Field("autoGuard", &Equip::autoGuard)
      .Field("drainTouch", &Equip::drainTouch)
      .Field("mpReduce", &Equip::mpReduce);
}

// The display fields and price repeat those of Equip under the same names, since the two records
// share no base; a change to a shared field has to be made in both.
void ItemDataC::Usable::Describe(RecordBuilder<Usable>& b) {
  b.Field("itemName", &Usable::itemName)
      .Field("icon", &Usable::icon)
      .Field("iconSprite", &Usable::iconSprite)
      .Field("spriteColor", &Usable::spriteColor)
      .Field("model", &Usable::model)
      .Field("description", &Usable::description)
      .Field("description2", &Usable::description2)
      .Field("description3", &Usable::description3)
      .Field("price", &Usable::price)
      .Field("hpRecover", &Usable::hpRecover)
      .Field("mpRecover", &Usable::mpRecover)
      .Field("atkPlus", &Usable::atkPlus)
      .Field("defPlus", &Usable::defPlus)
      .Field("matkPlus", &Usable::matkPlus)
      .Field("mdefPlus", &Usable::mdefPlus)
      .Field("unusable", &Usable::unusable)
      .Field("sendMsg", &Usable::sendMsg);
}

// Both lists hold three default records until they are filled.
void ItemDataC::Describe(ClassBuilder<ItemDataC>& b) {
  b.Field("usableItem", &ItemDataC::usableItem).Field("equipment", &ItemDataC::equipment);
}

}  // namespace tf::game
