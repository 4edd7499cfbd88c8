/*
 * Registers the skill table component and lists the fields of the table and of the skill tree
 * record by name; the unlock conditions and costs are only carried here, not checked.
 */
#include "game/combat/skill_data.h"

#include "engine/core/component_registration.h"
#include "engine/core/reflect.h"

namespace tf::game {

TF_REGISTER_COMPONENT(SkillDataC);

void SkillSlot::Describe(RecordBuilder<SkillSlot>& b) {
  b.Field("skillName", &SkillSlot::skillName)
      .Field("skillId", &SkillSlot::skillId)
      .Field("unlockConditionId", &SkillSlot::unlockConditionId)
      .Field("unlockLevel", &SkillSlot::unlockLevel)
      .Field("skPointUse", &SkillSlot::skPointUse)
      .Field("learned", &SkillSlot::learned)
      .Field("locked", &SkillSlot::locked);
}

void SkillDataC::Describe(ClassBuilder<SkillDataC>& b) { b.Field("skill", &SkillDataC::skill); }

}  // namespace tf::game
