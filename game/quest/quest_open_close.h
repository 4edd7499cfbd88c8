#pragma once
// The objective tray's slide: its button slides the tray out or back in and, once the slide has
// run, shows the matching icon on the button.

#include <vector>

#include "engine/core/component.h"

namespace tf {
class Animator;
class Button;
}  // namespace tf

namespace tf::game {

class questOpenClose : public Component {
  TF_COMPONENT(questOpenClose, Component)
 public:
  /// Seconds the slide takes before the button's icon changes.
  static constexpr float kSlideSeconds = 1.5f;

  Ref<Animator> anim;               // the tray's state machine (this object's, when unset)
  bool isOpen = true;
  std::vector<AssetRef> questTray;  // [0] the icon while open, [1] while closed
  Ref<Button> openCloseBtn;

  static void Describe(ClassBuilder<questOpenClose>& b);

  void Awake() override;
  /// Slides the tray in when open, out when closed.
  void OpenClose();

 private:
  Routine ShowIcon(size_t index);
};

}  // namespace tf::game
