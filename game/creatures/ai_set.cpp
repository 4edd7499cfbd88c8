/*
 * Registers AIsetC as a component, kept out of the shared header.
 */
#include "game/creatures/ai_set.h"

#include "engine/core/component_registration.h"

namespace tf::game {

TF_REGISTER_COMPONENT(AIsetC);

}  // namespace tf::game
