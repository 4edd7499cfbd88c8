#pragma once
// Holds a state-machine model in its standing state every frame (menu and shop showcases).

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace tf {
class Animator;
}

namespace tf::game {

class playAnimation : public Component {
  TF_COMPONENT(playAnimation, Component)
 public:
  static constexpr const char* kHeldState = "Rex|Stand1B1";
  /// The object's state machine, found when the component first becomes active.
  Ref<Animator> anim;

  void Start() override;
  void Update() override;
};

}  // namespace tf::game
