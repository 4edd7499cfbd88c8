#pragma once
// Places the player creature when a level starts: creates it from its template when the scene has
// none (and hands it to the follow camera), or moves the existing one to the spawn point its status
// names, unless a loaded game keeps the saved position. Either way the start position is stored.

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/core/type_info.h"

namespace tf::game {

class SpawnPlayerC : public Component {
  TF_COMPONENT(SpawnPlayerC, Component)
 public:
  /// Set by the load-game screen (shared by every SpawnPlayerC of `world`): the player keeps its
  /// loaded position at the next start; cleared once a spawner has seen it.
  static bool& onLoadGame(World& world);

  /// The player creature's template, created when no object is tagged "Player".
  TemplateRef player;

  static void Describe(ClassBuilder<SpawnPlayerC>& b);

  void Start() override;

 private:
  void CreatePlayer();
  void PlaceExistingPlayer(GameObject& existing);
  void StorePosition(const GameObject& placed);
  void RemoveOtherMainCameras(const GameObject& existing);
};

}  // namespace tf::game
