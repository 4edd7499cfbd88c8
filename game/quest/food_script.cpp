/*
 * Plays one fixed clip on the referenced clip player when an object tagged Player enters the
 * trigger; if Eat refers to nothing, the contact has no effect.
 */
#include "game/quest/food_script.h"

#include "engine/anim/animation.h"
#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

namespace tf::game {

TF_REGISTER_COMPONENT(FoodScript);

void FoodScript::Describe(ClassBuilder<FoodScript>& b) { b.Field("Eat", &FoodScript::Eat); }

void FoodScript::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  if (Animation* clips = Eat.Get()) clips->Play(kReactionClip);
}

}  // namespace tf::game
