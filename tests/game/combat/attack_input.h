#pragma once
// The virtual input layer for the attack tests, kept apart from the UI headers (the input system's
// button-state record and the UI's button-state enumeration share a name).

#include <string_view>

#include "engine/input/key_code.h"

namespace tf {
class World;
}

namespace tf::game::test {

void StartInput(World& world);
void HoldKey(World& world, Key key, bool held);
void HoldButton(World& world, std::string_view name, bool held);

}  // namespace tf::game::test
