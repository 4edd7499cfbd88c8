/*
 * Applies one step of movement to a creature: the controller takes it when there is one, otherwise
 * the transform is shifted directly and the caller's flag limits the warning to one per creature.
 */
#include "game/creatures/creature_motion.h"

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/character_controller.h"

namespace tf::game {

void MoveCreature(Component& who, CharacterController* controller, const Vec3& motion, bool& warned) {
  if (controller) {
    controller->Move(motion);
    return;
  }
  if (!warned) {
    warned = true;
    log::Warning(who.Type().name + " '" + who.gameObject().name() + "': no character controller; it moves without colliding");
  }
  who.transform().Translate(motion, true);
}

}  // namespace tf::game
