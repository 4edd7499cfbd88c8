#pragma once
// The game asking to end the program (an exit button, a refused consent). The request is kept per
// world; the app's frame loop ends after the frame in which it was made and tears down as after
// any other run, so the saves close normally.

namespace tf {
class World;
}  // namespace tf

namespace tf::platform {

/// Asks the app to end after the current frame (logged once).
void RequestQuit(World& world);
/// Whether the game has asked to end.
bool QuitRequested(World& world);

}  // namespace tf::platform
