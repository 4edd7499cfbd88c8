#include "game/combat/creature_skins.h"

#include "engine/core/component_registration.h"
#include "game/quest/quest_manager.h"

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

void CreatureSkins::CopyTo(QuestManager& quest) const {
  quest.PlayerSkin = PlayerSkin;
  quest.BikiniSkin = BikiniSkin;
  quest.PlayerTextures = PlayerTextures;
  quest.HairTextures = HairTextures;
  quest.BikiniTextures = BikiniTextures;
  quest.Hats = Hats;
  quest.Glasses = Glasses;
}

}  // namespace tf::game
