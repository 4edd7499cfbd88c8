#pragma once
// Per-quest spawn settings kept on the player; created with three empty entries and read by
// nothing yet.

#include <vector>

#include "engine/core/component.h"
#include "game/quest/quests.h"

namespace tf::game {

class PlayerQuestDataC : public Component {
  TF_COMPONENT(PlayerQuestDataC, Component)
 public:
  std::vector<QuestSetting> MyQuest = std::vector<QuestSetting>(3);
  static void Describe(ClassBuilder<PlayerQuestDataC>& b);
};

}  // namespace tf::game
