#pragma once
// The action kit's item table: usable items (potions and the like) and equipment (weapons,
// armour, accessories) with their figures, models and, for weapons, the attack clips and timing.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/core/type_info.h"
#include "game/combat/attack_records.h"
#include "game/combat/status_records.h"

namespace tf::game {

/// Where a piece of equipment is worn.
enum class EqType : int32_t { Weapon = 0, Armor = 1, Accessory = 2 };

class ItemDataC : public Component {
  TF_COMPONENT(ItemDataC, Component)
 public:
  /// A piece of equipment.
  struct Equip {
    std::string itemName;
    AssetRef icon;
    AssetRef iconSprite;
    Color spriteColor{1, 1, 1, 1};
    TemplateRef model;
    /// The model replaces every weapon model of the character.
    bool assignAllWeapon = true;
    std::string description, description2, description3;
    int32_t price = 10;
    int32_t weaponType = 0;
    int32_t attack = 5;
    int32_t defense = 0;
    int32_t magicAttack = 0;
    int32_t magicDefense = 0;
    EqType EquipmentType = EqType::Weapon;
    TemplateRef attackPrefab;
    std::vector<AnimationClip> attackCombo = std::vector<AnimationClip>(3);
    AnimationClip idleAnimation, runAnimation, rightAnimation, leftAnimation, backAnimation, jumpAnimation,
        jumpUpAnimation;
    whileAtk whileAttack = whileAtk::MeleeFwd;
    float attackSpeed = 0.18f;
    float attackDelay = 0.12f;
    Resist statusResist;
    bool canDoubleJump = false;
    int32_t autoGuard = 0;
    int32_t drainTouch = 0;
    int32_t mpReduce = 0;

    static void Describe(RecordBuilder<Equip>& b);
  };

  /// An item used up from the inventory.
  struct Usable {
    std::string itemName;
    AssetRef icon;
    AssetRef iconSprite;
    Color spriteColor{1, 1, 1, 1};
    TemplateRef model;
    std::string description, description2, description3;
    int32_t price = 10;
    int32_t hpRecover = 0;
    int32_t mpRecover = 0;
    int32_t atkPlus = 0;
    int32_t defPlus = 0;
    int32_t matkPlus = 0;
    int32_t mdefPlus = 0;
    bool unusable = false;
    /// Message sent to the user when the item is used (empty: none).
    std::string sendMsg;

    static void Describe(RecordBuilder<Usable>& b);
  };

  std::vector<Usable> usableItem = std::vector<Usable>(3);
  std::vector<Equip> equipment = std::vector<Equip>(3);

  static void Describe(ClassBuilder<ItemDataC>& b);
};

}  // namespace tf::game

TF_ENUM_NAMES(tf::game::EqType, "Weapon", "Armor", "Accessory");
