/*
 * Asks the touch-control input, once at Start, to lock the cursor.
 */
#include "game/util/lock_mouse.h"

#include "engine/core/component_registration.h"
#include "packages/touchcontrols/touch_input.h"

namespace tf::game {

TF_REGISTER_COMPONENT(LockMouseC);

void LockMouseC::Start() { touch::TouchInput::SetCursorLock(world(), true); }

}  // namespace tf::game
