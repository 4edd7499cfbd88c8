#pragma once
// The window of a windowed benchmark: no vsync and no frame cap, so a frame costs what it draws,
// and its renderer. Header only: just the benchmarks that link the GL back end include it.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/gl/gl_renderer.h"
#include "engine/gl/window.h"

namespace tf::bench {

struct BenchWindow {
  std::unique_ptr<Window> window;
  std::unique_ptr<GlRenderer> renderer;
};

/// Opens the window and its renderer; when either cannot be made the benchmark is skipped with
/// the reason and false comes back.
inline bool OpenBenchWindow(benchmark::State& state, BenchWindow& out) {
  std::string error;
  WindowOptions options;
  options.vsync = false;
  options.frameCap = 0;
  // A loaded machine's X server now and then refuses one connection: a few tries before giving up.
  for (int attempt = 0; attempt < 4 && !out.window; ++attempt) {
    if (attempt > 0) SDL_Delay(250);
    out.window = Window::Create(options, &error);
  }
  if (!out.window) {
    state.SkipWithError(("no window: " + error).c_str());
    return false;
  }
  out.renderer = GlRenderer::Create(*out.window, &error);
  if (!out.renderer) {
    state.SkipWithError(error.c_str());
    return false;
  }
  return true;
}

}  // namespace tf::bench
