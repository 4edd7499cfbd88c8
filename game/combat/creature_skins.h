#pragma once
// The wardrobe a playable creature template brings along: its skin mesh (material 0 body,
// material 1 hair), its costume mesh (material 0), three or more skins as texture recipes, and
// its hidden hats and glasses. The quest controller takes these into its dressing lists of the
// same names when it places the creature.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace tf::game {

class CreatureSkins : public Component {
  TF_COMPONENT(CreatureSkins, Component)
 public:
  ObjectRef PlayerSkin;
  ObjectRef BikiniSkin;
  std::vector<AssetRef> PlayerTextures, HairTextures, BikiniTextures;
  std::vector<ObjectRef> Hats, Glasses;

  static void Describe(ClassBuilder<CreatureSkins>& b);
};

}  // namespace tf::game
