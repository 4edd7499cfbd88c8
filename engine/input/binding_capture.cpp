/*
 * Waits for a press to fill one binding slot: Begin arms the wait, and repeated Poll calls end it
 * on Escape or a fitting press.
 */
#include "engine/input/binding_capture.h"

#include "engine/input/input_system.h"

namespace tf {

void BindingCapture::Begin(const InputSystem& input, BindingSlot slot) {
  waiting_ = true;
  slot_ = slot;
  beganFrame_ = input.rolledFrame();
}

BindingCapture::Outcome BindingCapture::Poll(const InputSystem& input, InputSource* taken) {
  if (!waiting_) return Outcome::Idle;
  // Ignores presses from the frame Begin ran in, such as one that started the capture.
  if (input.rolledFrame() == beganFrame_) return Outcome::Waiting;
  const InputSource pressed = input.FirstPhysicalPress();
  if (pressed == InputSource::OfKey(Key::Escape)) {
    waiting_ = false;
    return Outcome::Cancelled;
  }
  // An unsuitable press leaves the wait armed.
  if (pressed.kind == InputSource::Kind::None || IsFixedInput(pressed) || SlotFor(pressed) != slot_)
    return Outcome::Waiting;
  waiting_ = false;
  if (taken) *taken = pressed;
  return Outcome::Captured;
}

}  // namespace tf
