/*
 * Shows or hides the controls object by the preferred mode and, in Auto, by the device last used.
 * OnEnable decides at once; Update decides again each frame, but lets shown controls linger for a
 * while after another device takes over. Both go through Apply, which records the decision in
 * shown_.
 */
#include "packages/touchcontrols/touch_controls_visibility.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace tf::touch {

TF_REGISTER_COMPONENT(TouchControlsVisibility);

std::optional<TouchControlsMode> TouchControlsModeFromName(std::string_view name) {
  std::string lower(name);
  // The unsigned char parameter matters: std::tolower is undefined for negative char values.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower == "auto") return TouchControlsMode::Auto;
  if (lower == "on") return TouchControlsMode::On;
  if (lower == "off") return TouchControlsMode::Off;
  return std::nullopt;
}

void TouchControlsVisibility::Describe(ClassBuilder<TouchControlsVisibility>& b) {
  b.Field("controls", &TouchControlsVisibility::controls).Field("hideAfterSeconds", &TouchControlsVisibility::hideAfterSeconds);
}

void TouchControlsVisibility::OnEnable() {
  // Coming back (the HUD shows its play buttons again) decides at once, without a grace period:
  // the controls show only if the latest input is a touch.
  otherDeviceFor_ = 0;
  const TouchControlsMode mode = world().State<TouchControlsPreference>().mode;
  const bool touching = InputSystem::Of(world()).lastDevice() == InputDevice::Touch;
  Apply(mode == TouchControlsMode::On || (mode == TouchControlsMode::Auto && touching));
}

void TouchControlsVisibility::Update() {
  switch (world().State<TouchControlsPreference>().mode) {
    case TouchControlsMode::On: Apply(true); return;
    case TouchControlsMode::Off: Apply(false); return;
    case TouchControlsMode::Auto: break;
  }
  if (InputSystem::Of(world()).lastDevice() == InputDevice::Touch) {
    otherDeviceFor_ = 0;
    Apply(true);
    return;
  }
  // Unscaled time keeps the countdown running while the game's time is slowed or stopped.
  otherDeviceFor_ += world().time().unscaledDeltaTime();
  // The wait protects only controls that are showing; hidden ones stay hidden until a touch resets
  // the count.
  if (!shown_ || otherDeviceFor_ >= hideAfterSeconds) Apply(false);
}

void TouchControlsVisibility::Apply(bool show) {
  shown_ = show;
  GameObject* target = controls.Get();
  if (!target) return;
  // Hiding an object that holds this component would stop its Update too, and nothing here could
  // show the controls again. Dropping the reference also keeps the error from repeating every
  // frame.
  if (gameObject().transform().IsChildOf(*target)) {  // itself or a parent
    log::Error("TouchControlsVisibility '" + gameObject().name() + "': its controls hold it; nothing is hidden");
    controls.Reset();
    return;
  }
  if (target->activeSelf() != show) target->SetActive(show);
}

}  // namespace tf::touch
