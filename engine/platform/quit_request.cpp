/*
 * Keeps one flag in the world's own state; it goes from false to true and is not cleared here, so
 * repeated requests log once.
 */
#include "engine/platform/quit_request.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace tf::platform {
namespace {
struct QuitState {
  bool requested = false;
};
}  // namespace

void RequestQuit(World& world) {
  QuitState& state = world.State<QuitState>();
  if (!state.requested) log::Info("quit requested; the run ends after this frame");
  state.requested = true;
}

bool QuitRequested(World& world) { return world.State<QuitState>().requested; }

}  // namespace tf::platform
