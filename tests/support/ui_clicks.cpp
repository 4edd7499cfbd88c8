/*
 * Resolves a path to an object and its press point, then plays the click through the world's
 * InputSystem.
 */
#include "tests/support/ui_clicks.h"

#include <optional>

#include "engine/input/input_system.h"
#include "engine/ui/ui_press.h"

namespace tf::test {

void ClickUi(WorldFixture& fixture, const std::string& path) {
  std::string why;
  GameObject* object = FindUiObject(fixture.world(), path, &why);
  // A failed ASSERT returns from this function only; the calling test runs on.
  ASSERT_NE(object, nullptr) << path << ": " << why;
  const std::optional<Vec2> point = UiPressPoint(*object, &why);
  ASSERT_TRUE(point.has_value()) << path << ": " << why;
  InputSystem& input = InputSystem::Of(fixture.world());
  input.SetPointer(*point);
  input.PressPointer();
  // Without this step, press and release would fall in the same frame.
  fixture.Step();
  input.ReleasePointer();
  fixture.Step();
}

}  // namespace tf::test
