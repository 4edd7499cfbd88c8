#pragma once
// One checkpoint of a chain: it tags itself as a checkpoint, and when reached it reveals the next
// checkpoint of the chain (and an effect) and hides itself, so a chain shows one target at a time.

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace tf::game {

class ActiveNextCP : public Component {
  TF_COMPONENT(ActiveNextCP, Component)
 public:
  ObjectRef NextCheckPoint;
  ObjectRef ParticlesObj;

  static void Describe(ClassBuilder<ActiveNextCP>& b);
  void Start() override;
  /// Shows the next checkpoint and hides this one; shows the effect when set.
  void ActiveNext();
};

}  // namespace tf::game
