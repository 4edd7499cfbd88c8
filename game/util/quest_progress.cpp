/*
 * Stores the world's quest controller in LatestInstance: PublishInWorld overwrites the slot, so
 * the last caller wins, and Of reads it back.
 */
#include "game/util/quest_progress.h"

#include "engine/core/component_registration.h"
#include "engine/core/world.h"
#include "game/util/latest_instance.h"

namespace tf::game {

TF_REGISTER_COMPONENT(QuestProgress);
TF_REGISTER_COMPONENT(PlayerQuestTrigger);

QuestProgress* QuestProgress::Of(World& world) { return LatestInstance<QuestProgress>::Get(world); }

void QuestProgress::PublishInWorld() { LatestInstance<QuestProgress>::Set(world(), this); }

}  // namespace tf::game
