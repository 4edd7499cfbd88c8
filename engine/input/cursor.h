#pragma once
// Cursor lock and visibility: kept as state so headless runs and tests see what the game asked
// for; ApplyCursor hands it to SDL in a windowed run.

struct SDL_Window;

namespace tf {

enum class CursorLockMode { None, Locked, Confined };

struct CursorState {
  CursorLockMode lockMode = CursorLockMode::None;
  bool visible = true;
};

/// Applies `state` to SDL: relative mouse mode while locked, a window grab while confined, the
/// cursor shown or hidden. Does nothing for a null window.
void ApplyCursor(const CursorState& state, SDL_Window* window);

}  // namespace tf
