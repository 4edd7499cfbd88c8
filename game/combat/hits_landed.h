#pragma once
// The hits the player's attacks have landed in this world: enemies bitten, buildings, vehicles and
// props struck. Kept as world state so an observer outside combat (the app's screenshot moment,
// a test) can tell when the fighting started without hooking the damage carrier.

#include <cstdint>

namespace tf {
class World;
}

namespace tf::game {

struct PlayerHits {
  int64_t landed = 0;
  double firstAt = -1;  // game time of the first landed hit; negative until then

  static PlayerHits& Of(World& world);
  /// Counts one landed hit at game time `now`.
  void Count(double now) {
    if (landed++ == 0) firstAt = now;
  }
};

}  // namespace tf::game
