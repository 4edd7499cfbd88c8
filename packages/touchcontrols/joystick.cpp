/*
 * Turns the holding pointer's position into a deflection for two virtual axes and moves the knob
 * to match. OnHeld and OnReleased set the state that Feed passes on, so they have to run before it
 * in a frame.
 */
#include "packages/touchcontrols/joystick.h"

#include <glm/geometric.hpp>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/ui/ui_rect.h"

namespace tf::touch {

TF_REGISTER_COMPONENT(Joystick);

void Joystick::Describe(ClassBuilder<Joystick>& b) {
  b.Field("radius", &Joystick::radius)
      .Field("horizontalAxis", &Joystick::horizontalAxis)
      .Field("verticalAxis", &Joystick::verticalAxis)
      .Field("knob", &Joystick::knob);
}

void Joystick::OnHeld(Vec2 reference, const ReferenceCanvas& canvas) {
  const Vec4 r = PlacedRect(canvas);
  const Vec2 centre(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
  Vec2 offset = reference - centre;
  // A radius of zero or less would break the divisions below, so 1 stands in for it.
  const float reach = radius > 0 ? radius : 1.0f;
  const float length = glm::length(offset);
  // Shortening the whole vector keeps its direction: with radius 60, (90, 120) has length 150 and
  // becomes (36, 48), giving a value of (0.6, 0.8).
  if (length > reach) offset *= reach / length;
  knobOffset = offset;
  value = offset / reach;
  PlaceKnob();
}

void Joystick::OnReleased() {
  knobOffset = Vec2(0, 0);
  value = Vec2(0, 0);
  PlaceKnob();
}

void Joystick::PlaceKnob() {
  if (UiRect* r = knob ? knob->GetComponent<UiRect>() : nullptr) r->anchoredPosition = knobOffset;
}

void Joystick::Feed(InputSystem& input) {
  if (!pressed) return;
  if (!horizontalAxis.empty()) input.FeedVirtualAxis(horizontalAxis, value.x);
  if (!verticalAxis.empty()) input.FeedVirtualAxis(verticalAxis, value.y);
}

}  // namespace tf::touch
