#include "packages/touchcontrols/touch_control.h"

#include "engine/core/component_registration.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "packages/touchcontrols/touch_control_system.h"

namespace tf::touch {

TF_REGISTER_COMPONENT(TouchControl);

void TouchControl::Describe(ClassBuilder<TouchControl>& b) {
  b.Field("rect", &TouchControl::rect).Field("anchor", &TouchControl::anchor);
}

void TouchControl::Awake() { TouchControlSystem::Of(world()); }

void TouchControl::OnDisable() {
  if (pointerId_ != kNoPointer || pressed) {
    pointerId_ = kNoPointer;
    pressed = false;
    OnReleased();
  }
}

void TouchControl::Track(InputSystem& input, const ReferenceCanvas& canvas) {
  const PointerContact* holding = nullptr;
  for (const PointerContact& c : input.contacts()) {
    if (pointerId_ != kNoPointer) {
      if (c.id == pointerId_) holding = &c;
    } else if (c.pressed && !c.claimed && RectContains(PlacedRect(canvas), canvas.ToReference(c.position))) {
      holding = &c;
      pointerId_ = c.id;
    }
    if (holding) break;
  }
  // A lifted contact lets go in the frame it is lifted, so the release edge falls in that frame;
  // a tap (down and up between two frames) still holds for its one frame.
  tapped_ = holding && holding->pressed && holding->released;
  if (holding && (!holding->released || holding->pressed)) {
    input.ClaimContact(holding->id);
    pressed = true;
    OnHeld(canvas.ToReference(holding->position), canvas);
  } else if (pointerId_ != kNoPointer || pressed) {
    if (holding) input.ClaimContact(holding->id);
    pointerId_ = kNoPointer;
    pressed = false;
    OnReleased();
  }
  Feed(input);
  if (holding && holding->released) pointerId_ = kNoPointer;
}

}  // namespace tf::touch
