#pragma once
// A creature that reacts when the player touches it: its clip player plays the reaction clip.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace tf {
class Animation;
}

namespace tf::game {

class FoodScript : public Component {
  TF_COMPONENT(FoodScript, Component)
 public:
  static constexpr std::string_view kReactionClip = "Kang|IdleB";

  Ref<Animation> Eat;

  static void Describe(ClassBuilder<FoodScript>& b);
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace tf::game
