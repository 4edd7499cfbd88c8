#pragma once
// A one-shot respawner: after a pause it brings a copy of a monster back near a random spawn
// point, then removes its own object.

#include <string>

#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace tf::game {

class RespawnMonsterC : public Component {
  TF_COMPONENT(RespawnMonsterC, Component)
 public:
  /// The monster brought back.
  TemplateRef enemy;
  /// The tag of the spawn-point objects.
  std::string pointName = "SpawnPoint";
  /// Seconds the respawner stays after it acts.
  float delay = 1.5f;
  /// The largest random offset along x and z.
  float randomPoint = 10;

  static void Describe(ClassBuilder<RespawnMonsterC>& b);

  void Start() override;

 private:
  Routine Delay();
};

}  // namespace tf::game
