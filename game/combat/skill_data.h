#pragma once
// The action kit's skill tables: a component holding a character's skill slots, and the record of
// one entry of a skill tree (what unlocks it and what learning it costs).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/core/type_info.h"
#include "game/combat/attack_records.h"

namespace tf::game {

/// One entry of a skill tree.
struct SkillSlot {
  std::string skillName;
  int32_t skillId = 0;
  /// Skills that must be learned first.
  std::vector<int32_t> unlockConditionId;
  int32_t unlockLevel = 1;
  /// Skill points learning it costs.
  int32_t skPointUse = 1;
  bool learned = false;
  bool locked = false;

  static void Describe(RecordBuilder<SkillSlot>& b);
};

/// A table of skills in the attack controller's slot format.
class SkillDataC : public Component {
  TF_COMPONENT(SkillDataC, Component)
 public:
  std::vector<SkillSetting> skill = std::vector<SkillSetting>(3);

  static void Describe(ClassBuilder<SkillDataC>& b);
};

}  // namespace tf::game
