#pragma once
// A person's click on a UI object in a test: the pointer goes down on the centre of the shown
// object for one frame and up on the next, through the input system, as the game reads a mouse.

#include <string>

#include "tests/support/world_fixture.h"

namespace tf::test {

/// Clicks the shown UI object at `path` ("Canvas/Panel/Play"); fails the test, naming why, when
/// the object is missing, hidden or not laid out yet.
void ClickUi(WorldFixture& fixture, const std::string& path);

}  // namespace tf::test
