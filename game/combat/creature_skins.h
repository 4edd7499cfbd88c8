#pragma once
// The wardrobe a playable creature template brings along: its skin mesh (material 0 body,
// material 1 hair), its costume mesh (material 0), three or more skins as texture recipes, and
// its hidden hats and glasses. The gameplay scene copies these into the quest controller's
// dressing lists (QuestManager::PlayerSkin, BikiniSkin, PlayerTextures, HairTextures,
// BikiniTextures, Hats, Glasses) when it places the creature.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace tf::game {

class QuestManager;

class CreatureSkins : public Component {
  TF_COMPONENT(CreatureSkins, Component)
 public:
  ObjectRef PlayerSkin;
  ObjectRef BikiniSkin;
  std::vector<AssetRef> PlayerTextures, HairTextures, BikiniTextures;
  std::vector<ObjectRef> Hats, Glasses;

  static void Describe(ClassBuilder<CreatureSkins>& b);

  /// Hands the wardrobe to the quest controller's dressing fields.
  void CopyTo(QuestManager& quest) const;
};

}  // namespace tf::game
