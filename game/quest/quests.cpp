/*
 * Describes the records of the quest table to the reflection builder, pairing each listed member
 * with a name string.
 */
#include "game/quest/quests.h"

#include "engine/core/reflect.h"

namespace tf::game {

void Quests::Describe(RecordBuilder<Quests>& b) {
  b.Field("Level", &Quests::Level)
      .Field("Objective", &Quests::Objective)
      .Field("KillsInLevel", &Quests::KillsInLevel)
      .Field("EatsInLevel", &Quests::EatsInLevel)
      .Field("ObjectsDestroyInLevel", &Quests::ObjectsDestroyInLevel)
      .Field("CheckPointsInLevel", &Quests::CheckPointsInLevel)
      .Field("TimeToComplete", &Quests::TimeToComplete)
      .Field("eatFish", &Quests::eatFish);
}

void CutSceneInfo::Describe(RecordBuilder<CutSceneInfo>& b) {
  b.Field("CutScene", &CutSceneInfo::CutScene)
      .Field("UseInLevel", &CutSceneInfo::UseInLevel)
      .Field("Description", &CutSceneInfo::Description);
}

void QuestSetting::Describe(RecordBuilder<QuestSetting>& b) {
  // The string repeats the member's odd spelling, but the two are separate: renaming the member
  // does not rename the field.
  b.Field("StopSpawing", &QuestSetting::StopSpawing).Field("SpawnTime", &QuestSetting::SpawnTime);
}

}  // namespace tf::game
