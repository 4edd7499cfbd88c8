/*
 * Registers the wardrobe component and binds its object references and texture lists to names; it
 * holds data only and has no behaviour of its own at run time.
 */
#include "game/combat/creature_skins.h"

#include "engine/core/component_registration.h"

namespace tf::game {

TF_REGISTER_COMPONENT(CreatureSkins);

void CreatureSkins::Describe(ClassBuilder<CreatureSkins>& b) {
  b.Field("PlayerSkin", &CreatureSkins::PlayerSkin)
      .Field("BikiniSkin", &CreatureSkins::BikiniSkin)
      .Field("PlayerTextures", &CreatureSkins::PlayerTextures)
      .Field("HairTextures", &CreatureSkins::HairTextures)
      .Field("BikiniTextures", &CreatureSkins::BikiniTextures)
      .Field("Hats", &CreatureSkins::Hats)
      .Field("Glasses", &CreatureSkins::Glasses);
}

}  // namespace tf::game
