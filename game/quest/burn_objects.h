#pragma once
// A fire source: whatever burnable ("CanBurn") enters its trigger catches fire once: a fire is
// made on it and its collider turns solid, so it does not trigger again.

#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace tf::game {

class burnObjects : public Component {
  TF_COMPONENT(burnObjects, Component)
 public:
  TemplateRef firePrefab;

  static void Describe(ClassBuilder<burnObjects>& b);
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace tf::game
