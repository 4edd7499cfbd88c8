#pragma once
// How creature behaviours move their creature: through its character controller, so it slides
// along what it meets. A creature without one still moves (its transform), with one warning, so a
// slip in the content shows in the log instead of freezing the creature.


#include "engine/core/math.h"

namespace tf {
class CharacterController;
class Component;
}  // namespace tf

namespace tf::game {

/// Moves `who`'s object by `motion` (world units); `warned` remembers the one warning.
void MoveCreature(Component& who, CharacterController* controller, const Vec3& motion, bool& warned);

}  // namespace tf::game
