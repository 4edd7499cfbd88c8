/*
 * Looks up the PlayerHits tally held in a world's state.
 */
#include "game/combat/hits_landed.h"

#include "engine/core/world.h"

namespace tf::game {

PlayerHits& PlayerHits::Of(World& world) { return world.State<PlayerHits>(); }

}  // namespace tf::game
