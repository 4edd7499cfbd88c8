/*
 * Prints a LevelData in GoogleTest's failure messages; GoogleTest finds PrintTo by
 * argument-dependent lookup, so it must stay in LevelData's namespace.
 */
#pragma once
// Readable progress records in test failures.

#include <ostream>

#include "game/shell/level_data.h"

namespace tf::game {

inline void PrintTo(const LevelData& d, std::ostream* os) {
  *os << "{stars";
  for (int32_t s : d.getStars()) *os << ' ' << s;
  *os << ", highScore " << d.getHighScore() << ", levels ";
  for (bool l : d.getLevels()) *os << (l ? '1' : '0');
  *os << ", first " << d.getIsGameStartedFirstTime() << '}';
}

}  // namespace tf::game
