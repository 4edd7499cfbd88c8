#pragma once
// A clickable UI element: a click fires when the pointer is pressed and released over the same
// button while it is interactable. Its target image takes the normal, highlighted, pressed or
// disabled colour (multiplied with the image's own colour).

#include "engine/core/component.h"
#include "engine/ui/click_event.h"
#include "engine/ui/image.h"

namespace tf {

enum class ButtonState { Normal, Highlighted, Pressed, Disabled };

class Button : public Component {
  TF_COMPONENT(Button, Component)

 public:
  bool interactable = true;
  /// The image that shows the state colours; the Image on this object when unset.
  Ref<Image> targetGraphic;
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  ClickEvent onClick;

  void SetInteractable(bool on) { interactable = on; }
  /// Whether a click now would fire: interactable, enabled and on an active object.
  bool CanClick() const { return interactable && IsActiveAndEnabled() && !IsDestroyRequested(); }
  /// Fires the click as if pressed and released (nothing when it cannot be clicked).
  void Click();

  /// The state shown in the last UI frame.
  ButtonState state() const { return state_; }
  /// The colour for a state.
  const Color& ColorFor(ButtonState s) const;
  /// The image that takes the state colour (null when there is none).
  Image* Target() const;

  static void Describe(ClassBuilder<Button>& b);

 private:
  friend class UiSystem;
  ButtonState state_ = ButtonState::Normal;
};

}  // namespace tf

TF_ENUM_NAMES(tf::ButtonState, "Normal", "Highlighted", "Pressed", "Disabled");
