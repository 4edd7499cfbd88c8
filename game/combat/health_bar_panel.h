#pragma once
// The player's health-bar panel: on the player creature beside its StatusC. When it first becomes
// active it sets the figures the run starts with: in free mode the level, maxima and experience
// kept from earlier visits (and the level and experience bar shown), in a quest the figures as
// the quest controller scaled them (level and experience bar hidden); either way full health and
// mana. It also empties the health display when the player dies.

#include "engine/core/handle.h"
#include "game/util/roles.h"

namespace tf::game {

class HealthBarC;
class StatusC;

class HealthBarPanel : public PlayerStatusPanel {
  TF_COMPONENT(HealthBarPanel, PlayerStatusPanel)
 public:
  /// Whose figures; the object tagged "Player" when unset.
  ObjectRef player;
  /// The overlay that draws the bars.
  Ref<HealthBarC> bars;

  static void Describe(ClassBuilder<HealthBarPanel>& b);
  void Start() override;
  void ShowDeath() override;
  void RefreshExperience() override;
};

}  // namespace tf::game
