#pragma once
// The game window (SDL2) with its OpenGL 3.3 core context: resizable, landscape, vsync (with a
// frame cap when the driver refuses it), fullscreen toggle on F11 and Alt+Enter, focus and quit
// flags. The app passes every SDL event to HandleEvent, runs a frame, then calls Present.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/rect.h"

union SDL_Event;
struct SDL_Window;

namespace tf {

struct WindowOptions {
  std::string title = "Tidefang";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  /// Frames per second Present holds to when vsync is off or refused (0: no cap).
  int frameCap = 60;
};

class Window {
 public:
  /// Opens the window and makes its GL context current; null with `error` set (naming
  /// --headless) when there is no display or no suitable OpenGL.
  static std::unique_ptr<Window> Create(const WindowOptions& options, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Handles window events (focus, close, resize) and the fullscreen keys; true when the event
  /// was the window's alone (a fullscreen key), so input should not see it.
  bool HandleEvent(const SDL_Event& event);
  /// Shows the frame: swaps buffers, then waits out the frame cap when vsync is not in effect.
  /// Clears the focus edge flags.
  void Present();

  void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
  void SetFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  /// Asks the driver for vsync (false when it refuses: the frame cap holds instead).
  void SetVSync(bool on);
  /// Frames per second Present holds to when vsync is not in effect (0: no cap).
  void SetFrameCap(int framesPerSecond);
  int frameCap() const { return frameCap_; }

  bool focused() const { return focused_; }
  /// Focus changed since the last Present.
  bool focusLost() const { return focusLost_; }
  bool focusGained() const { return focusGained_; }

  bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

  /// Pixels of the GL surface (what cameras map onto) and of the window in screen units.
  PixelSize drawableSize() const;
  PixelSize windowSize() const;
  bool vsync() const { return vsync_; }
  /// Seconds the last Present slept to hold the frame cap (0 with vsync or no cap): a frame's own
  /// cost is its wall time less this.
  double lastCapWait() const { return lastCapWait_; }
  void SetTitle(const std::string& title);
  SDL_Window* sdlWindow() const { return window_; }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
  bool focused_ = true;
  bool focusLost_ = false;
  bool focusGained_ = false;
  bool quitRequested_ = false;
  bool vsync_ = false;
  int frameCap_ = 60;
  uint64_t lastPresent_ = 0;
  double lastCapWait_ = 0;
};

}  // namespace tf
