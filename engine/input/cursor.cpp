#include "engine/input/cursor.h"

#include <SDL.h>

namespace tf {

void ApplyCursor(const CursorState& state, SDL_Window* window) {
  if (!window) return;
  const bool locked = state.lockMode == CursorLockMode::Locked;
  SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowGrab(window, state.lockMode == CursorLockMode::Confined ? SDL_TRUE : SDL_FALSE);
  // Relative mode hides the cursor by itself; otherwise follow the visible switch.
  if (!locked) SDL_ShowCursor(state.visible ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace tf
