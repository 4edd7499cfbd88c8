#pragma once
// The records of the quest table: one quest, and a cut scene shown before a quest.

#include <string>

#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace tf::game {

/// One quest of the table; its position in the table is the quest index.
struct Quests {
  ObjectRef Level;  // the quest's content; its pose is the player's start point
  std::string Objective;
  int32_t KillsInLevel = 0;
  int32_t EatsInLevel = 0;
  int32_t ObjectsDestroyInLevel = 0;
  int32_t CheckPointsInLevel = 0;
  float TimeToComplete = 0;  // seconds; 0 or less: no limit
  bool eatFish = false;
  static void Describe(RecordBuilder<Quests>& b);
};

/// A cut scene played before the quest whose index is `UseInLevel`.
struct CutSceneInfo {
  ObjectRef CutScene;
  int32_t UseInLevel = 0;
  std::string Description;
  static void Describe(RecordBuilder<CutSceneInfo>& b);
};

/// Spawn settings kept per quest by the player; nothing reads them.
struct QuestSetting {
  int32_t StopSpawing = 0;
  int32_t SpawnTime = 0;
  static void Describe(RecordBuilder<QuestSetting>& b);
};

}  // namespace tf::game
