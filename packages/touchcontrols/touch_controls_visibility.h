#pragma once
// Shows the on-screen controls to players who touch and keeps them off the screen of those who
// play with a keyboard, mouse or controller. In the automatic mode the controls appear as soon as
// a touch arrives and go again once another device has been the latest one used for
// `hideAfterSeconds` (unscaled time, so a paused game counts too); a brief key press between two
// touches does not make them flicker. The player's choice (automatic, always on, always off) is
// per world: the game writes it from its settings into TouchControlsPreference.

#include <optional>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/input/input_system.h"

namespace tf::touch {

enum class TouchControlsMode { Auto, On, Off };

/// The player's choice for every visibility switch of a world (world.State<...>()).
struct TouchControlsPreference {
  TouchControlsMode mode = TouchControlsMode::Auto;
};

/// "auto", "on" or "off" (any case); nothing for another text.
std::optional<TouchControlsMode> TouchControlsModeFromName(std::string_view name);

class TouchControlsVisibility : public Component {
  TF_COMPONENT(TouchControlsVisibility, Component)
 public:
  /// Seconds another device must stay the latest one before automatic mode hides the controls.
  static constexpr float kDefaultHideAfterSeconds = 3;

  /// The object holding the controls (activated and deactivated; never this object or a parent).
  ObjectRef controls;
  float hideAfterSeconds = kDefaultHideAfterSeconds;

  static void Describe(ClassBuilder<TouchControlsVisibility>& b);
  void OnEnable() override;
  void Update() override;

  /// Whether the controls are shown this frame.
  bool shown() const { return shown_; }

 private:
  void Apply(bool show);

  bool shown_ = false;
  float otherDeviceFor_ = 0;  // seconds another device has been the latest one
};

}  // namespace tf::touch
