#pragma once
// The action kit's crafting table: each recipe names the item it makes and the items it uses up.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/core/type_info.h"

namespace tf::game {

/// Which item list an item id refers to.
enum class ItType : int32_t { Usable = 0, Equipment = 1 };

/// A quantity of one item.
struct Ingredients {
  int32_t itemId = 1;
  ItType itemType = ItType::Usable;
  int32_t quantity = 1;

  static void Describe(RecordBuilder<Ingredients>& b);
};

/// One recipe.
struct CraftData {
  std::string itemName;
  std::vector<Ingredients> ingredient = std::vector<Ingredients>(2);
  /// What crafting gives.
  Ingredients gotItem;

  static void Describe(RecordBuilder<CraftData>& b);
};

class CraftingDataC : public Component {
  TF_COMPONENT(CraftingDataC, Component)
 public:
  std::vector<CraftData> craftingData = std::vector<CraftData>(3);

  static void Describe(ClassBuilder<CraftingDataC>& b);
};

}  // namespace tf::game

TF_ENUM_NAMES(tf::game::ItType, "Usable", "Equipment");
