#pragma once
// The base of the on-screen controls: a rectangle on the reference canvas and the pointer that
// pressed it. A control takes a contact that goes down inside its rectangle and keeps it, wherever
// it moves, until it is lifted; a contact taken by one control is not seen by the others (nor, via
// its claimed mark, by the UI and the world).

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "packages/touchcontrols/reference_canvas.h"

namespace tf {
class InputSystem;
struct PointerContact;
}  // namespace tf

namespace tf::touch {

class TouchControl : public Component {
  TF_COMPONENT(TouchControl, Component)

 public:
  /// x, y, width, height in reference units from the bottom-left of a 1280x720 layout.
  Vec4 rect{0, 0, 160, 160};
  /// Which corner the control keeps to on a canvas that is not 1280 wide: (0, 0) bottom-left.
  Vec2 anchor{0, 0};

  /// Held down by a pointer this frame (for the UI to draw the pressed look).
  bool pressed = false;

  static void Describe(ClassBuilder<TouchControl>& b);
  void Awake() override;
  void OnDisable() override;

  /// The rectangle on `canvas`.
  Vec4 PlacedRect(const ReferenceCanvas& canvas) const { return canvas.Place(rect, anchor); }
  /// The contact holding the control, or -2 when none does.
  int pointerId() const { return pointerId_; }

  /// Called by the touch-control system once per frame: follows or takes a contact, then feeds
  /// the virtual input.
  void Track(InputSystem& input, const ReferenceCanvas& canvas);

 protected:
  static constexpr int kNoPointer = -2;
  /// The holding pointer's position in reference units, each frame it holds the control.
  virtual void OnHeld(Vec2 /*reference*/, const ReferenceCanvas& /*canvas*/) {}
  /// The control let go (or was disabled).
  virtual void OnReleased() {}
  /// Feeds this frame's state into the virtual layer.
  virtual void Feed(InputSystem& /*input*/) {}
  /// The holding contact went down and up within this frame.
  bool tapped() const { return tapped_; }

 private:
  int pointerId_ = kNoPointer;
  bool tapped_ = false;
};

}  // namespace tf::touch
