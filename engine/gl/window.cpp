/*
 * Opens an SDL window with a GL context, turns its events into flags and paces frames. Create
 * either returns a window with its context current or undoes its work and reports why. HandleEvent
 * raises focus and quit flags as events arrive; Present swaps, clears the focus edges and then
 * sleeps if the frame cap applies. SetVSync decides which pacing is used, since Present reads the
 * vsync_ it leaves behind.
 */
#include "engine/gl/window.h"

#include <algorithm>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/core/log.h"

namespace tf {
namespace {
constexpr const char* kHeadlessHint = "; no display? run with --headless";
}

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string* error) {
  // The message takes its reason from SDL_GetError, so the SDL error must be set before this is
  // called.
  auto fail = [&](const std::string& what) -> std::unique_ptr<Window> {
    const std::string message = what + ": " + SDL_GetError() + kHeadlessHint;
    if (error) *error = message;
    log::Error(message);
    return nullptr;
  };
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot open a window");
  // Without a display SDL falls back to drivers that show nothing; only take them when asked for.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  const std::string name = driver ? driver : "";
  if ((name == "offscreen" || name == "dummy" || name == "evdev") && !(requested && name == requested)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The name was copied into a string above, so it can still be used after the video subsystem
    // has shut down. Setting the error here gives fail its reason.
    SDL_SetError("no display found (only the '%s' video driver is available)", name.c_str());
    return fail("cannot open a window");
  }

  std::unique_ptr<Window> w(new Window());
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                options.width > 0 ? options.width : 1280, options.height > 0 ? options.height : 720,
                                flags);
  if (!w->window_) {
    // The destructor leaves the subsystem alone when window_ is null, so this path releases it
    // here. If only the context fails, the destructor does both.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail("cannot create the window");
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) return fail("cannot create an OpenGL 3.3 core context");
  SDL_GL_MakeCurrent(w->window_, w->context_);
  w->fullscreen_ = options.fullscreen;
  w->frameCap_ = options.frameCap;
  w->SetVSync(options.vsync);
  w->lastPresent_ = SDL_GetPerformanceCounter();
  const PixelSize size = w->drawableSize();
  log::Info(std::string("window ") + std::to_string(size.width) + "x" + std::to_string(size.height) + ", OpenGL " +
            reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " (" +
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + "), vsync " + (w->vsync_ ? "on" : "off"));
  return w;
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

bool Window::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      quitRequested_ = true;
      return false;
    case SDL_WINDOWEVENT:
      // Testing focused_ means that a repeated event raises no second edge. A loss and a gain
      // between two Presents leave both edge flags set.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !focused_) {
        focused_ = true;
        focusGained_ = true;
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && focused_) {
        focused_ = false;
        focusLost_ = true;
      } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        quitRequested_ = true;
      }
      return false;
    case SDL_KEYDOWN: {
      const SDL_Keycode key = e.key.keysym.sym;
      const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
      if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
        // Key repeats are swallowed without toggling, so holding the key switches once.
        if (!e.key.repeat) ToggleFullscreen();
        return true;
      }
      return false;
    }
    // The release is claimed as well as the press, so input does not get a key-up for a key it
    // never saw go down.
    case SDL_KEYUP: {
      const SDL_Keycode key = e.key.keysym.sym;
      return key == SDLK_F11 || ((e.key.keysym.mod & KMOD_ALT) && (key == SDLK_RETURN || key == SDLK_KP_ENTER));
    }
    default:
      return false;
  }
}

// Needs the GL context current, as the swap interval belongs to it. vsync_ records what the driver
// accepted, not what was asked for.
void Window::SetVSync(bool on) {
  // Adaptive vsync first, then plain; the frame cap covers drivers that refuse both.
  vsync_ = on && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
  if (!vsync_) SDL_GL_SetSwapInterval(0);
}

void Window::SetFrameCap(int framesPerSecond) { frameCap_ = std::max(0, framesPerSecond); }

// fullscreen_ changes only after SDL accepts the switch, so a refused one leaves the next toggle
// asking for the same mode again.
void Window::SetFullscreen(bool on) {
  if (on == fullscreen_) return;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log::Warning(std::string("fullscreen switch refused: ") + SDL_GetError());
    return;
  }
  fullscreen_ = on;
}

void Window::Present() {
  SDL_GL_SwapWindow(window_);
  focusLost_ = focusGained_ = false;
  lastCapWait_ = 0;
  if (!vsync_ && frameCap_ > 0) {
    const uint64_t freq = SDL_GetPerformanceFrequency();
    const uint64_t frame = freq / static_cast<uint64_t>(frameCap_);
    const uint64_t before = SDL_GetPerformanceCounter();
    const uint64_t elapsed = before - lastPresent_;
    if (elapsed < frame) {
      // Rounds down to whole milliseconds. With a cap of 60 and a 10,000,000 Hz counter a frame is
      // 166,666 ticks; after 100,000 ticks, 66,666 remain and the sleep is 6 ms.
      SDL_Delay(static_cast<Uint32>((frame - elapsed) * 1000 / freq));
      lastCapWait_ = static_cast<double>(SDL_GetPerformanceCounter() - before) / static_cast<double>(freq);
    }
  }
  // Read after the wait, so the next frame's elapsed time excludes this sleep.
  lastPresent_ = SDL_GetPerformanceCounter();
}

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

// Can exceed windowSize, because the window allows high DPI: 1280x720 units at a scale of 2 are
// 2560x1440 pixels.
PixelSize Window::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

PixelSize Window::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

}  // namespace tf
