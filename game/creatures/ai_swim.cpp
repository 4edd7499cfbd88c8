/*
 * Registers AiSwimC as a component from a single source file.
 */
#include "game/creatures/ai_swim.h"

#include "engine/core/component_registration.h"

namespace tf::game {

TF_REGISTER_COMPONENT(AiSwimC);

}  // namespace tf::game
