#include "engine/physics/physics_layer_rules.h"

#include "engine/core/component_registration.h"
#include "engine/physics/physics_world.h"

namespace tf {

TF_REGISTER_COMPONENT(PhysicsLayerRules);

void PhysicsLayerRules::Describe(ClassBuilder<PhysicsLayerRules>& b) { b.Field("ignore", &PhysicsLayerRules::ignore); }

void PhysicsLayerRules::Awake() {
  // Layers outside 0..31 are refused with a log line by the physics world itself.
  PhysicsWorld& physics = PhysicsWorld::Of(world());
  for (const IgnoredLayerPair& p : ignore) physics.IgnoreLayerCollision(p.layerA, p.layerB);
}

}  // namespace tf
