#pragma once
// An experience pick-up: when it starts, the player gains its experience once.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/type_info.h"

namespace tf::game {

class GainEXPC : public Component {
  TF_COMPONENT(GainEXPC, Component)
 public:
  int32_t expGain = 20;
  /// The object tagged "Player", found at start-up.
  ObjectRef player;

  static void Describe(ClassBuilder<GainEXPC>& b);

  void Start() override;
};

}  // namespace tf::game
