// Collider outlines for the debug view, gathered after LateUpdate while debug drawing is on.

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace tf {

namespace {
const Color kStatic{0.6f, 0.6f, 0.6f, 1};
const Color kTrigger{0.2f, 0.9f, 0.3f, 1};
const Color kDynamic{1.0f, 0.85f, 0.2f, 1};
const Color kKinematic{0.3f, 0.5f, 1.0f, 1};
const Color kController{0.2f, 0.9f, 0.9f, 1};
}  // namespace

// Starts from an empty list on each call, so outlines of colliders that have since left or moved
// do not linger.
void PhysicsWorld::CollectDebugLines() {
  debugLines_.clear();
  for (const Collider* c : colliders_) {
    if (!c->inWorld_) continue;
    // The first match wins: a trigger carried by a dynamic body is drawn in kTrigger, and a
    // collider that is only attached to a body elsewhere gets kKinematic even when that body is
    // dynamic.
    const Color& color = c->IsController() ? kController
                         : c->builtTrigger_ ? kTrigger
                         : c->body_         ? (c->body_->builtKinematic_ ? kKinematic : kDynamic)
                         : c->attached_     ? kKinematic
                                            : kStatic;
    c->AppendOutline(debugLines_, color);
  }
}

}  // namespace tf
