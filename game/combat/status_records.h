#pragma once
// The plain records a character's status is made of: the element of a hit, hidden bonuses and
// status-effect resistances.

#include <cstdint>

#include "engine/core/reflect.h"

namespace tf::game {

/// The element of a hit; the value indexes a character's element effectiveness list.
enum class Elementala : int32_t { Normal = 0, Fire = 1, Ice = 2, Earth = 3, Lightning = 4 };

/// Bonuses that no panel shows.
struct HiddenStat {
  bool doubleJump = false;
  int32_t drainTouch = 0;  // life drained by each melee hit
  int32_t autoGuard = 0;   // chance in percent to block a hit
  int32_t mpReduce = 0;    // skill cost reduction in percent
  static void Describe(RecordBuilder<HiddenStat>& b);
};

/// Resistances to the status effects.
struct Resist {
  int32_t poisonResist = 0;
  int32_t silenceResist = 0;
  int32_t webResist = 0;
  int32_t stunResist = 0;
  static void Describe(RecordBuilder<Resist>& b);
};

}  // namespace tf::game

TF_ENUM_NAMES(tf::game::Elementala, "Normal", "Fire", "Ice", "Earth", "Lightning");
