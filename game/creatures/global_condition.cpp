/*
 * Compares one entry of the world's event table with a threshold and, once it is reached, carries
 * out the chosen action and may then remove its own object. Start, Update and the CheckCondition
 * message all lead to the same test, so the flags only decide when it runs. The table belongs to
 * the world, so code that changes a variable needs no link to the triggers waiting on it.
 */
#include "game/creatures/global_condition.h"

#include "engine/core/component_registration.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace tf::game {

TF_REGISTER_COMPONENT(GlobalConditionC);

GlobalConditions& GlobalConditionC::Globals(World& world) { return world.State<GlobalConditions>(); }

void GlobalConditionC::Describe(ClassBuilder<GlobalConditionC>& b) {
  b.Field("eventId", &GlobalConditionC::eventId)
      .Field("conditionValue", &GlobalConditionC::conditionValue)
      .Field("targetObject", &GlobalConditionC::targetObject)
      .Field("targetTemplate", &GlobalConditionC::targetTemplate)
      .Field("eventAction", &GlobalConditionC::eventAction)
      .Field("sendMsgTo", &GlobalConditionC::sendMsgTo)
      .Field("keepUpdate", &GlobalConditionC::keepUpdate)
      .Field("checkFromStart", &GlobalConditionC::checkFromStart)
      .Field("destroyWhenPass", &GlobalConditionC::destroyWhenPass);
  b.Message("CheckCondition", &GlobalConditionC::CheckCondition);
}

void GlobalConditionC::Start() {
  if (checkFromStart) CheckCondition();
}

void GlobalConditionC::Update() {
  if (keepUpdate) CheckCondition();
}

void GlobalConditionC::CheckCondition() {
  // Checked before the id is cast to size_t, where -1 would become a huge index far past the 20
  // entries.
  if (eventId < 0 || eventId >= GlobalConditions::kEventCount) {
    log::Warning("GlobalConditionC '" + gameObject().name() + "': event id " + std::to_string(eventId) +
                 " is outside 0.." + std::to_string(GlobalConditions::kEventCount - 1) + "; nothing to test");
    return;
  }
  // Reaching the value is enough: with conditionValue 3, an entry of 2 returns here, while 3 or 4
  // acts. With keepUpdate on and destroyWhenPass off, the action repeats every frame for as long
  // as this holds.
  if (Globals(world()).eventVar[static_cast<size_t>(eventId)] < conditionValue) return;
  Act();
  if (destroyWhenPass) world().Destroy(&gameObject());
}

void GlobalConditionC::Act() {
  GameObject* target = targetObject.Get();
  switch (eventAction) {
    case EvAction::Spawn: {
      GameObject* made = nullptr;
      // Either source is placed at the trigger's own position and rotation, not at the target's.
      if (targetTemplate)
        made = world().Instantiate(targetTemplate, transform().position(), transform().rotation());
      else if (target)
        made = world().Instantiate(*target, transform().position(), transform().rotation());
      else
        log::Warning("GlobalConditionC '" + gameObject().name() + "': nothing to spawn");
      if (made && !sendMsgTo.empty()) made->SendMessage(sendMsgTo);
      break;
    }
    case EvAction::Enable:
      if (target) {
        target->SetActive(true);
        if (!sendMsgTo.empty()) target->SendMessage(sendMsgTo);
      }
      break;
    case EvAction::Delete:
      if (target) world().Destroy(target);
      break;
    case EvAction::None:
      if (target && !sendMsgTo.empty()) target->SendMessage(sendMsgTo);
      break;
  }
}

}  // namespace tf::game
