#pragma once
// What the game may change of the window and its picture while it runs (the settings screen). The
// app provides it as a world service for windowed runs; headless runs and tests without one have
// nothing to apply, and callers only keep the choice in the settings.

namespace tf {

class DisplayControl {
 public:
  virtual ~DisplayControl() = default;
  /// Fills the screen (borderless, at the desktop's resolution) or opens a window.
  virtual void SetFullscreen(bool on) = 0;
  /// Waits for the display's refresh, or shows frames as soon as they are drawn.
  virtual void SetVSync(bool on) = 0;
  /// Frames per second held to while vsync is off or refused: 0 for no cap.
  virtual void SetFrameCap(int framesPerSecond) = 0;
  /// The scene's render scale (0.5 to 1), or 0 to choose it from the frame time.
  virtual void SetRenderScale(float scale) = 0;
  /// Whether the game stops, and its sound with it, while the window is not in focus.
  virtual void SetPauseOnFocusLoss(bool on) = 0;
};

}  // namespace tf
