/*
 * Sets tagged objects alight on contact: the trigger callback filters by tag, makes the fire at
 * the other object's position and then turns that collider solid.
 */
#include "game/quest/burn_objects.h"

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"

namespace tf::game {

TF_REGISTER_COMPONENT(burnObjects);

void burnObjects::Describe(ClassBuilder<burnObjects>& b) { b.Field("firePrefab", &burnObjects::firePrefab); }

void burnObjects::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("CanBurn")) return;
  if (firePrefab) {
    // The fire keeps its template's own rotation.
    world().Instantiate(firePrefab, other.transform().position(), firePrefab.prototype->transform().rotation());
  }
  // This also runs when no firePrefab is set, so the object turns solid either way.
  other.isTrigger = false;
}

}  // namespace tf::game
