#pragma once
// What the game reads: axes, named buttons and key codes through the one virtual layer that the
// keyboard, mouse, controllers and on-screen controls all feed, plus the cursor lock.

#include <string_view>

#include "engine/core/math.h"
#include "engine/input/key_code.h"

namespace tf {
class World;
}

namespace tf::touch {

class TouchInput {
 public:
  static float GetAxis(World& world, std::string_view name);
  static float GetAxisRaw(World& world, std::string_view name);
  static bool GetButton(World& world, std::string_view name);
  static bool GetButtonDown(World& world, std::string_view name);
  static bool GetButtonUp(World& world, std::string_view name);
  static bool GetKey(World& world, Key key);
  static bool GetKeyDown(World& world, Key key);
  static bool GetKeyUp(World& world, Key key);
  /// Pointer position in window pixels, origin bottom-left.
  static Vec2 mousePosition(World& world);
  /// Locks and hides the cursor (true) or frees and shows it (false).
  static void SetCursorLock(World& world, bool lockAndHide);
  static bool IsCursorLocked(World& world);
};

}  // namespace tf::touch
