#pragma once
// Removes its object after a delay; with an effect, shows it, lets the object fall, then removes
// it. Runs once, when the component first starts (a disabled one waits until it is enabled).

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/type_info.h"

namespace tf::game {

class DestroyObjectC : public Component {
  TF_COMPONENT(DestroyObjectC, Component)
 public:
  /// Seconds before removal when there is no effect.
  float duration = 0;
  ObjectRef DestroyEffect;

  static void Describe(ClassBuilder<DestroyObjectC>& b);

  void Start() override;

 private:
  Routine Run();
};

}  // namespace tf::game
