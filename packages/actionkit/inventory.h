#pragma once
// The action kit's inventory, as far as the weapon hooks go: equipping a weapon tells the
// character's components how to move while it swings (message "WhileAttackSet" with 0 melee
// forward, 1 immobile, 2 walk free) and that the movement clips' speeds may have changed
// (message "AnimationSpeedSet"). Receivers are optional.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/core/type_info.h"

namespace tf::actionkit {

class Inventory : public Component {
  TF_COMPONENT(Inventory, Component)
 public:
  /// One weapon the character can hold.
  struct Weapon {
    std::string weaponName;
    /// Movement rule while it swings: 0 melee forward, 1 immobile, 2 walk free.
    int32_t whileAttack = 0;
    static void Describe(RecordBuilder<Weapon>& b);
  };

  std::vector<Weapon> weapons;
  /// Index into `weapons` of the weapon held, -1 for none.
  int32_t weaponEquip = -1;

  static void Describe(ClassBuilder<Inventory>& b);

  void Start() override;
  /// Holds weapon `index` and hands its settings to the character; a bad index is logged and ignored.
  void EquipWeapon(int32_t index);
};

}  // namespace tf::actionkit
