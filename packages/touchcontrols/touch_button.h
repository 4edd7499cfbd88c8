#pragma once
// An on-screen button: while held it presses a key code (read exactly like the physical key)
// and/or a named button ("Fire2").

#include <string>

#include "engine/input/key_code.h"
#include "packages/touchcontrols/touch_control.h"

namespace tf::touch {

class TouchButton : public TouchControl {
  TF_COMPONENT(TouchButton, TouchControl)

 public:
  /// Key name ("A", "1", "Escape"); "" for none.
  std::string key;
  /// Named button ("Fire2"); "" for none.
  std::string button;

  static void Describe(ClassBuilder<TouchButton>& b);
  void Awake() override;

  /// The key code `key` names (Key::None when empty or unknown).
  Key keyCode() const { return keyCode_; }

 protected:
  void Feed(InputSystem& input) override;

 private:
  void ParseKey();
  Key keyCode_ = Key::None;
  std::string parsedKey_;
};

}  // namespace tf::touch
