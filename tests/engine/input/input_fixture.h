#pragma once
// A world with its input system; frames of 1/60 s.

#include "engine/input/input_system.h"
#include "tests/support/world_fixture.h"

namespace tf::test {

class InputFixture : public WorldFixture {
 protected:
  InputSystem& input() { return InputSystem::Of(world()); }
};

}  // namespace tf::test
