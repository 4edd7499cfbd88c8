#pragma once
// A child blast that hits as hard as its parent hit object and for the same side: at start-up it
// copies the parent carrier's damage and side into its own carrier.

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/type_info.h"

namespace tf::game {

class BulletChildGetDamageC : public Component {
  TF_COMPONENT(BulletChildGetDamageC, Component)
 public:
  /// The hit object whose damage this one inherits.
  ObjectRef master;

  static void Describe(ClassBuilder<BulletChildGetDamageC>& b);

  void Start() override;
};

}  // namespace tf::game
