/*
 * Each physics step applies either the drag or the idle spin, never both. Neither is scaled by
 * delta time, so the speeds are amounts per step.
 */
#include "game/util/rotate_object_with_swipe.h"

#include "engine/core/component_registration.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"

namespace tf::game {

namespace {
constexpr int kSecondaryButton = 1;
}  // namespace

TF_REGISTER_COMPONENT(RotateObjectWithSwipe);

void RotateObjectWithSwipe::Describe(ClassBuilder<RotateObjectWithSwipe>& b) {
  b.Field("horizontalSpeed", &RotateObjectWithSwipe::horizontalSpeed)
      .Field("verticalSpeed", &RotateObjectWithSwipe::verticalSpeed)
      .Field("rotationSpeed", &RotateObjectWithSwipe::rotationSpeed);
}

void RotateObjectWithSwipe::FixedUpdate() {
  const InputSystem* input = world().GetSystem<InputSystem>();
  // Without an input system the model simply keeps its idle spin.
  if (input && input->GetMouseButton(kSecondaryButton)) {
    transform().Rotate({-verticalSpeed * input->GetAxis("Mouse Y"), -horizontalSpeed * input->GetAxis("Mouse X"), 0});
  } else {
    // The default 0.25 gives 12.5 degrees per second at 50 steps per second.
    transform().Rotate({0, rotationSpeed, 0});
  }
}

}  // namespace tf::game
