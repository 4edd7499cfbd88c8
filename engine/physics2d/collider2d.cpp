/*
 * The shared part of the 2D colliders: enabling one adds it to the physics world, disabling
 * removes it, and the point test and shape hash work on its fixtures and base fields.
 */
#include "engine/physics2d/collider2d.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include "engine/core/component_registration.h"
#include "engine/physics2d/physics2d_world.h"

namespace tf {

TF_REGISTER_COMPONENT(Collider2D);

void Collider2D::Describe(ClassBuilder<Collider2D>& b) {
  b.Field("isTrigger", &Collider2D::isTrigger);
  b.Field("offset", &Collider2D::offset);
  b.Field("friction", &Collider2D::friction);
  b.Field("bounciness", &Collider2D::bounciness);
}

void Collider2D::OnEnable() { Physics2DWorld::Of(world()).AddCollider(*this); }

void Collider2D::OnDisable() {
  // No world is made just to remove from it (the world may be going down).
  if (Physics2DWorld* p = Physics2DWorld::Find(world())) p->RemoveCollider(*this);
}

// The empty test must come first, since fixtures_[0] is read right after it.
bool Collider2D::IsSimulated() const { return !fixtures_.empty() && fixtures_[0]->GetBody()->IsEnabled(); }

bool Collider2D::OverlapPoint(Vec2 point) const {
  if (!IsSimulated()) return false;
  for (const b2Fixture* f : fixtures_)
    if (f->TestPoint(ToB2(point))) return true;
  return false;
}

uint64_t Collider2D::ShapeHash() const {
  // Each value is hashed onto the result before it, so derived classes carry on from this hash
  // with their own fields.
  uint64_t h = HashFloat(kHashSeed, isTrigger ? 1.0f : 0.0f);
  h = HashFloat(h, offset.x);
  h = HashFloat(h, offset.y);
  h = HashFloat(h, friction);
  return HashFloat(h, bounciness);
}

}  // namespace tf
