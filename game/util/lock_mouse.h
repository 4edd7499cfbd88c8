#pragma once
// Locks and hides the cursor when the scene starts (touch-control input).

#include "engine/core/component.h"
#include "engine/core/type_info.h"

namespace tf::game {

class LockMouseC : public Component {
  TF_COMPONENT(LockMouseC, Component)
 public:
  void Start() override;
};

}  // namespace tf::game
