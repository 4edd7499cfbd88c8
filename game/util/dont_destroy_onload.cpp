/*
 * Registers the marker component, which adds no fields or messages.
 */
#include "game/util/dont_destroy_onload.h"

#include "engine/core/component_registration.h"

namespace tf::game {

TF_REGISTER_COMPONENT(DontDestroyOnloadC);

}  // namespace tf::game
