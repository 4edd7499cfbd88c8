/*
 * Feeds a key and a named button into the input system while the control is held. The key name is
 * resolved in Awake and cached; Feed resolves it again when the name has changed.
 */
#include "packages/touchcontrols/touch_button.h"

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"

namespace tf::touch {

TF_REGISTER_COMPONENT(TouchButton);

void TouchButton::Describe(ClassBuilder<TouchButton>& b) {
  b.Field("key", &TouchButton::key).Field("button", &TouchButton::button);
}

void TouchButton::Awake() {
  TouchControl::Awake();
  ParseKey();
}

void TouchButton::ParseKey() {
  // Stored even when the name turns out to be unknown, so the error is logged once per change and
  // not every frame.
  parsedKey_ = key;
  keyCode_ = key.empty() ? Key::None : KeyFromName(key);
  if (!key.empty() && keyCode_ == Key::None)
    log::Error("touch button on \"" + gameObject().name() + "\": unknown key \"" + key + "\"");
}

void TouchButton::Feed(InputSystem& input) {
  if (key != parsedKey_) ParseKey();  // the game may rebind a button at run time
  if (!pressed) return;
  if (keyCode_ != Key::None) input.FeedVirtualKey(keyCode_, tapped());
  if (!button.empty()) input.FeedVirtualButton(button, tapped());
}

}  // namespace tf::touch
