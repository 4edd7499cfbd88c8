#pragma once
// A skill the player holds only while an area is active (free mode's summoning, say): on enable it
// takes one of the player's attack slots, on disable the slot's own skill comes back.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/core/type_info.h"
#include "game/combat/attack_records.h"

namespace tf::game {

class AttackTriggerC;

class SkillOfferC : public Component {
  TF_COMPONENT(SkillOfferC, Component)
 public:
  /// The attack slot lent (0-based; the keys 1 to 3 pick slots 0 to 2).
  int32_t slot = 2;
  /// The skill the slot holds meanwhile.
  SkillSetting skill;

  static void Describe(ClassBuilder<SkillOfferC>& b);

  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<AttackTriggerC> lentTo_;
  size_t lentSlot_ = 0;
  std::optional<SkillSetting> own_;  // the slot's skill before the loan
};

}  // namespace tf::game
