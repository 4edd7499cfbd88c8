#pragma once
// A doorway to another scene: the player entering it is given the spawn point to appear at and the
// scene `teleportToMap` loads; mounts left behind are told to go first. While the player is frozen,
// a teleporter that does not allow mounts to enter stays shut.

#include <string>

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/core/type_info.h"

namespace tf::game {

class TeleporterC : public Component {
  TF_COMPONENT(TeleporterC, Component)
 public:
  /// The scene to load.
  std::string teleportToMap = "Level1";
  /// The object the player appears at in that scene (its status keeps the name across the load).
  std::string spawnPointName = "PlayerSpawn1";
  /// Opens even while the player is frozen (riding a mount).
  bool allowMountEnter = true;

  static void Describe(ClassBuilder<TeleporterC>& b);

  void OnTriggerEnter(Collider& other) override;
  /// Tells every mount to remove itself and loads `teleportToMap`.
  void ChangeMap();
};

}  // namespace tf::game
