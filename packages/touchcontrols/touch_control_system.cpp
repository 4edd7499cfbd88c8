#include "packages/touchcontrols/touch_control_system.h"

#include "engine/core/world.h"
#include "packages/touchcontrols/touch_control.h"

namespace tf::touch {

TouchControlSystem& TouchControlSystem::Of(World& world) {
  if (TouchControlSystem* s = world.GetSystem<TouchControlSystem>()) return *s;
  InputSystem& input = InputSystem::Of(world);
  TouchControlSystem& s = world.AddSystem<TouchControlSystem>();
  // Both systems belong to the world and go together with it, so the feeder is never left dangling.
  input.AddFeeder(&s);
  return s;
}

void TouchControlSystem::FeedInput(World& world, InputSystem& input) {
  const ReferenceCanvas canvas = ReferenceCanvas::ForWindow(input.windowSize());
  // Creation order decides which of two overlapping controls takes a touch.
  for (Component* c : world.AllOfType(TouchControl::StaticType())) {
    auto* control = static_cast<TouchControl*>(c);
    if (control->IsActiveAndEnabled() && !control->IsDestroyRequested()) control->Track(input, canvas);
  }
}

}  // namespace tf::touch
