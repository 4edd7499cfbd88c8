#pragma once
// The hit object of a summoning skill: the summoner's previous companion dies through its death
// step, a new one appears just above the hit object facing the summoner's way and is told whom to
// serve, and the hit object goes.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/core/type_info.h"

namespace tf::game {

class SpawnPetC : public Component {
  TF_COMPONENT(SpawnPetC, Component)
 public:
  /// The companion's template.
  TemplateRef petPrefab;
  /// Height above the hit object at which the companion appears.
  float additionY = 0.3f;

  static void Describe(ClassBuilder<SpawnPetC>& b);

  void Start() override;

  /// Points the object-reference field `field` of `target` (an object or a component handle, found
  /// by name) at `value`; false when there is no such field or it holds another kind of value.
  static bool PointFieldAt(Component& target, std::string_view field, GameObject& value);

 private:
  void RetireOldPet(GameObject& old);
  void TellMaster(GameObject& pet, GameObject& summoner);
};

}  // namespace tf::game
