/*
 * Swaps a skill into one of the player's attack slots on enable and puts the old one back on
 * disable. OnEnable makes its checks before it writes, so a refused loan leaves no saved skill and
 * OnDisable has nothing to restore. The saved copy and the handle to the borrower link the two
 * calls.
 */
#include "game/combat/skill_offer.h"

#include <string>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/combat/attack_trigger.h"

namespace tf::game {

TF_REGISTER_COMPONENT(SkillOfferC);

void SkillOfferC::Describe(ClassBuilder<SkillOfferC>& b) {
  b.Field("slot", &SkillOfferC::slot).Field("skill", &SkillOfferC::skill);
}

void SkillOfferC::OnEnable() {
  GameObject* player = world().FindWithTag("Player");
  AttackTriggerC* attack = player ? player->GetComponentInChildren<AttackTriggerC>(true) : nullptr;
  if (!attack) {
    log::Warning("SkillOfferC '" + gameObject().name() + "': no player with an attack controller; '" +
                 skill.skillName + "' is not lent");
    return;
  }
  // With three slots, 0 to 2 pass and 3 is refused.
  if (slot < 0 || static_cast<size_t>(slot) >= attack->skill.size()) {
    log::Warning("SkillOfferC '" + gameObject().name() + "': the player has no skill slot " + std::to_string(slot) +
                 "; '" + skill.skillName + "' is not lent");
    return;
  }
  lentSlot_ = static_cast<size_t>(slot);
  // The copy must be taken before the next line overwrites the slot.
  own_ = attack->skill[lentSlot_];
  attack->skill[lentSlot_] = skill;
  lentTo_ = attack;
}

void SkillOfferC::OnDisable() {
  AttackTriggerC* attack = lentTo_.Get();
  // The player may have gone or its slot list may have shrunk since the loan, so both are checked
  // again.
  if (attack && own_ && lentSlot_ < attack->skill.size()) attack->skill[lentSlot_] = *own_;
  own_.reset();
  lentTo_ = nullptr;
}

}  // namespace tf::game
