/*
 * Registers the fields of the two status records by name with the reflection builder, so that a
 * component holding them, as StatusC does, can describe them as fields of its own.
 */
#include "game/combat/status_records.h"

#include "engine/core/reflect.h"

namespace tf::game {

void HiddenStat::Describe(RecordBuilder<HiddenStat>& b) {
  b.Field("doubleJump", &HiddenStat::doubleJump)
      .Field("drainTouch", &HiddenStat::drainTouch)
      .Field("autoGuard", &HiddenStat::autoGuard)
      .Field("mpReduce", &HiddenStat::mpReduce);
}

void Resist::Describe(RecordBuilder<Resist>& b) {
  b.Field("poisonResist", &Resist::poisonResist)
      .Field("silenceResist", &Resist::silenceResist)
      .Field("webResist", &Resist::webResist)
      .Field("stunResist", &Resist::stunResist);
}

}  // namespace tf::game
