#pragma once
// Roles through which the lower layers reach classes that live above or beside them (the damage
// carrier reaches the ally AI and the enemy-health display, a creature's death its map marker...).
// Callers find them with GetComponent<T>() / FindObjectOfType<T>() like any class; the class derives
// from its role, so the compiler checks every call. An object without one is a scene without that
// piece: the caller skips its step and says so once per world (SayMissingOnce).

#include <string_view>

#include "engine/core/component.h"
#include "packages/minimap/minimap_marker.h"

namespace tf {
class World;
}  // namespace tf

namespace tf::game {

/// The companion AI of an ally (AIfriendC, game/creatures/ai_friend.h), reached through this role
/// from the combat layer. An ally whose AI is switched off takes no push from hits.
class AllyAi : public Component {
  TF_COMPONENT(AllyAi, Component)
 public:
  /// The summoner the companion follows and fights for from now on.
  virtual void ServeMaster(GameObject& master) = 0;
};

/// The attacker's display of the enemy it last hit (ShowEnemyHealth, game/combat).
class EnemyHealthDisplay : public Component {
  TF_COMPONENT(EnemyHealthDisplay, Component)
 public:
  virtual void ShowEnemy(GameObject& enemy) = 0;
};

/// The player's health and experience bars (HealthBarPanel, game/combat).
class PlayerStatusPanel : public Component {
  TF_COMPONENT(PlayerStatusPanel, Component)
 public:
  /// Empties the health bar and its text.
  virtual void ShowDeath() = 0;
  /// Redraws the experience bar from the character's status.
  virtual void RefreshExperience() = 0;
};

/// A character's marker on the minimap (the minimap package's); its object is hidden when the
/// character dies or is switched off.
using MapMarker = minimap::MinimapMarker;

/// The free roaming of a vehicle (MyPatrollingAIScript); switched off when it is wrecked.
class VehicleWander : public Component {
  TF_COMPONENT(VehicleWander, Component)
 protected:
  VehicleWander() = default;
};

/// Logs `message` the first time `what` is missing in `world`; later calls say nothing.
void SayMissingOnce(World& world, std::string_view what, std::string_view message);

}  // namespace tf::game
