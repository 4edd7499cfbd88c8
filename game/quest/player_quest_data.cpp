/*
 * Registers the player's quest-settings component and describes its one list under the name
 * MyQuest.
 */
#include "game/quest/player_quest_data.h"

#include "engine/core/component_registration.h"

namespace tf::game {

TF_REGISTER_COMPONENT(PlayerQuestDataC);

void PlayerQuestDataC::Describe(ClassBuilder<PlayerQuestDataC>& b) { b.Field("MyQuest", &PlayerQuestDataC::MyQuest); }

}  // namespace tf::game
