/*
 * Ties the three fields of a spawn group to the names they are reflected under.
 */
#include "game/creatures/enemy_data.h"

#include "engine/core/reflect.h"

namespace tf::game {

void EnemyData::Describe(RecordBuilder<EnemyData>& b) {
  b.Field("Enemies", &EnemyData::Enemies).Field("Radius", &EnemyData::Radius).Field("delay", &EnemyData::delay);
}

}  // namespace tf::game
