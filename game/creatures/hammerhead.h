#pragma once
// Drives a hammerhead-shark model's state machine from the digit keys 1 to 7 (idle, swim, turn
// right, turn left, swim fast, attack, die), for showing the model's moves. Turns, the attack and
// death settle back on their own after the clip's length.

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"

namespace tf {
class Animator;
}  // namespace tf

namespace tf::game {

class Hammerhead : public Component {
  TF_COMPONENT(Hammerhead, Component)
 public:
  static void Describe(ClassBuilder<Hammerhead>& b);

  void Start() override;
  void Update() override;

  Animator* animator() const { return hammerhead_.Get(); }

 private:
  Routine swim();
  Routine swimfast();
  Routine die();

  Ref<Animator> hammerhead_;
};

}  // namespace tf::game
