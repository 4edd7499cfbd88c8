/*
 * Passes test input to the world's input system as virtual keys and buttons, which stay held until
 * released by another call.
 */
#include "tests/game/combat/attack_input.h"

#include "engine/input/input_system.h"

namespace tf::game::test {

// The result is dropped; the call itself brings the input system into play.
void StartInput(World& world) { InputSystem::Of(world); }
void HoldKey(World& world, Key key, bool held) { InputSystem::Of(world).SetVirtualKey(key, held); }
void HoldButton(World& world, std::string_view name, bool held) { InputSystem::Of(world).SetVirtualButton(name, held); }

}  // namespace tf::game::test
