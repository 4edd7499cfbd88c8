/*
 * Answers the game's input questions by passing each call to the input system that belongs to the
 * given world. It keeps no state of its own.
 */
#include "packages/touchcontrols/touch_input.h"

#include "engine/input/input_system.h"

namespace tf::touch {

float TouchInput::GetAxis(World& w, std::string_view name) { return InputSystem::Of(w).GetAxis(name); }
float TouchInput::GetAxisRaw(World& w, std::string_view name) { return InputSystem::Of(w).GetAxisRaw(name); }
bool TouchInput::GetButton(World& w, std::string_view name) { return InputSystem::Of(w).GetButton(name); }
bool TouchInput::GetButtonDown(World& w, std::string_view name) { return InputSystem::Of(w).GetButtonDown(name); }
bool TouchInput::GetButtonUp(World& w, std::string_view name) { return InputSystem::Of(w).GetButtonUp(name); }
bool TouchInput::GetKey(World& w, Key key) { return InputSystem::Of(w).GetKey(key); }
bool TouchInput::GetKeyDown(World& w, Key key) { return InputSystem::Of(w).GetKeyDown(key); }
bool TouchInput::GetKeyUp(World& w, Key key) { return InputSystem::Of(w).GetKeyUp(key); }
Vec2 TouchInput::mousePosition(World& w) { return InputSystem::Of(w).mousePosition(); }

// Changes the lock mode and the visibility as a pair: true gives Locked and hidden, false gives
// None and visible. Setting one without the other would leave a free cursor unseen or a locked one
// drawn.
void TouchInput::SetCursorLock(World& w, bool lockAndHide) {
  InputSystem& input = InputSystem::Of(w);
  input.SetCursorLock(lockAndHide ? CursorLockMode::Locked : CursorLockMode::None);
  input.SetCursorVisible(!lockAndHide);
}

// Looks at the lock mode alone; whether the cursor is visible plays no part.
bool TouchInput::IsCursorLocked(World& w) { return InputSystem::Of(w).cursor().lockMode == CursorLockMode::Locked; }

}  // namespace tf::touch
