/*
 * Registers the crafting table and binds its three levels to names: table, recipe, item quantity.
 */
#include "game/combat/crafting_data.h"

#include "engine/core/component_registration.h"
#include "engine/core/reflect.h"

namespace tf::game {

TF_REGISTER_COMPONENT(CraftingDataC);

void Ingredients::Describe(RecordBuilder<Ingredients>& b) {
  // One record serves both sides of a recipe, so a field bound here applies to `ingredient` and
  // `gotItem` alike.
  b.Field("itemId", &Ingredients::itemId)
      .Field("itemType", &Ingredients::itemType)
      .Field("quantity", &Ingredients::quantity);
}

void CraftData::Describe(RecordBuilder<CraftData>& b) {
  b.Field("itemName", &CraftData::itemName)
      .Field("ingredient", &CraftData::ingredient)
      .Field("gotItem", &CraftData::gotItem);
}

void CraftingDataC::Describe(ClassBuilder<CraftingDataC>& b) { b.Field("craftingData", &CraftingDataC::craftingData); }

}  // namespace tf::game
