#pragma once
// A hazard zone: every entry of the player into its trigger volume costs one physical hit.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/type_info.h"

namespace tf::game {

class DamageAreaC : public Component {
  TF_COMPONENT(DamageAreaC, Component)
 public:
  /// Damage per entry, before the player's defence.
  int32_t damage = 50;

  static void Describe(ClassBuilder<DamageAreaC>& b);

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace tf::game
