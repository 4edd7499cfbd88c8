#pragma once
// Waiting for the player to press the input one slot of an action should move to: for the keyboard
// and mouse slot the next key or mouse button, for the controller slot the next controller button,
// pressed after the capture began. Escape ends the wait without an input; the other fixed inputs
// (F11, Q) and inputs of the other slot's devices are passed over, so the wait goes on. Presses of
// the frame that began the capture (the click on a "rebind" button) are never taken.

#include <cstdint>

#include "engine/input/input_bindings.h"

namespace tf {

class InputSystem;

class BindingCapture {
 public:
  enum class Outcome : uint8_t { Idle, Waiting, Captured, Cancelled };

  /// Starts waiting for an input of `slot`; presses of the frame `input` holds now do not count.
  void Begin(const InputSystem& input, BindingSlot slot);
  /// Stops waiting without an input.
  void Stop() { waiting_ = false; }
  bool waiting() const { return waiting_; }
  BindingSlot slot() const { return slot_; }

  /// Once per frame while waiting: Captured with `*taken` set when an input was pressed in this
  /// frame, Cancelled on Escape (both end the wait), Waiting otherwise; Idle when not waiting.
  Outcome Poll(const InputSystem& input, InputSource* taken);

 private:
  bool waiting_ = false;
  BindingSlot slot_ = BindingSlot::KeyboardMouse;
  int64_t beganFrame_ = 0;
};

}  // namespace tf
