#pragma once
// An on-screen stick: dragging from the centre of its rectangle gives -1..1 on two virtual axes
// (by default "Horizontal" and "Vertical"), full deflection at `radius` reference units.

#include <string>

#include "packages/touchcontrols/touch_control.h"

namespace tf::touch {

class Joystick : public TouchControl {
  TF_COMPONENT(Joystick, TouchControl)

 public:
  /// Reference units from the centre to full deflection.
  float radius = 60;
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";

  /// This frame's deflection, each axis -1..1 (within the unit circle).
  Vec2 value{0, 0};
  /// Where the knob sits relative to the centre, in reference units (for the UI).
  Vec2 knobOffset{0, 0};
  /// The knob's picture, moved to follow the finger (a UI object; optional).
  ObjectRef knob;

  static void Describe(ClassBuilder<Joystick>& b);

 protected:
  void OnHeld(Vec2 reference, const ReferenceCanvas& canvas) override;
  void OnReleased() override;
  void PlaceKnob();
  void Feed(InputSystem& input) override;
};

}  // namespace tf::touch
