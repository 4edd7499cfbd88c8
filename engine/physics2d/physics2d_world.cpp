/*
 * Keeps a Box2D world in step with the transforms and components of a game world and carries the
 * simulated motion back. A fixed step pulls changed transforms and settings into Box2D, turns
 * requested moves into velocities, steps, writes poses back and only then delivers contact events.
 * A collider puts its fixtures on the rigid body found through its parents or, without one, on a
 * static body of its own. Changes are found by comparing transform versions and field hashes, so
 * untouched objects are not rebuilt. The lists hold plain pointers, so a component has to be
 * removed here before it dies.
 */
#include "engine/physics2d/physics2d_world.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/rigidbody2d.h"

namespace tf {

namespace {
b2BodyType ToB2(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    default: return b2_dynamicBody;
  }
}

bool IsFinitePose(const Pose2D& p) { return IsFinite(p.position) && std::isfinite(p.angle); }
}  // namespace

Physics2DWorld::Physics2DWorld(World& world)
    : world_(world), b2_(std::make_unique<b2World>(b2Vec2(0, -9.81f))), events_(*this) {
  b2_->SetContactListener(&events_);
  b2_->SetContactFilter(&events_);
}

Physics2DWorld::~Physics2DWorld() {
  // Components normally leave first; any still here must not reach the freed Box2D world.
  for (Collider2D* c : colliders_) {
    c->fixtures_.clear();
    c->ownBody_ = nullptr;
    c->body_ = nullptr;
    // Id 0 means not in the world, so a later RemoveCollider returns at once. The Box2D objects
    // are freed with b2_ after this destructor body, which is why nothing is destroyed one by one.
    c->id_ = 0;
    c->index_ = -1;
  }
  for (Rigidbody2D* rb : bodies_) {
    rb->body_ = nullptr;
    rb->colliders_.clear();
  }
}

Physics2DWorld& Physics2DWorld::Of(World& world) {
  if (Physics2DWorld* p = world.GetSystem<Physics2DWorld>()) return *p;
  return world.AddSystem<Physics2DWorld>(world);
}

Physics2DWorld* Physics2DWorld::Find(World& world) { return world.GetSystem<Physics2DWorld>(); }

Vec2 Physics2DWorld::gravity() const { return FromB2(b2_->GetGravity()); }

void Physics2DWorld::SetGravity(Vec2 g) {
  if (!IsFinite(g)) {
    log::Error("Physics2D: gravity is not finite; ignored");
    return;
  }
  b2_->SetGravity(ToB2(g));
}

// Counts Box2D bodies, so the private static bodies of unattached colliders are included along
// with the rigid bodies.
size_t Physics2DWorld::BodyCount() const { return static_cast<size_t>(b2_->GetBodyCount()); }

Collider2D* Physics2DWorld::ColliderById(uint32_t id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

std::string Physics2DWorld::NameOf(const Component& c) const {
  return c.Type().name + " on '" + c.gameObject().Path() + "'";
}

// --- Bodies ----------------------------------------------------------------------------------

void Physics2DWorld::AddRigidbody(Rigidbody2D& rb) {
  if (rb.body_) return;
  const Pose2D pose = PoseOf(rb.transform());
  b2BodyDef def;
  def.type = ToB2(rb.bodyType);
  def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
  // A body with a bad pose is still created, but disabled and at the default pose, because Box2D
  // asserts on non-finite positions. SyncBody enables it once the transform is finite again.
  rb.nonFinite_ = !IsFinitePose(pose);
  if (rb.nonFinite_) {
    log::Error(NameOf(rb) + ": its position is not finite; left out of the 2D simulation");
    def.enabled = false;
  } else {
    def.position = ToB2(pose.position);
    def.angle = pose.angle;
  }
  rb.body_ = b2_->CreateBody(&def);
  // The pose was just applied, so the next SyncBody has nothing to push unless the transform moves
  // again.
  rb.syncedVersion_ = rb.transform().version();
  bodies_.push_back(&rb);
  ApplyBodySettings(rb, true);
  if (rb.bodyType != RigidbodyType2D::Static) {
    rb.body_->SetLinearVelocity(ToB2(rb.pendingVelocity_));
    rb.body_->SetAngularVelocity(rb.pendingAngular_ * math::kDeg2Rad);
  }
  // Colliders on this object and below now ride on it.
  for (Collider2D* c : rb.gameObject().GetComponentsInChildren<Collider2D>(true))
    if (c->id_ != 0 && ResolveAttachment(*c)) Rebuild(*c);
}

void Physics2DWorld::RemoveRigidbody(Rigidbody2D& rb) {
  if (!rb.body_) return;
  // Keeps the motion, so disabling and enabling a body resumes it: AddRigidbody feeds these values
  // to the new body. Angular speed is kept in degrees while Box2D uses radians.
  rb.pendingVelocity_ = FromB2(rb.body_->GetLinearVelocity());
  rb.pendingAngular_ = rb.body_->GetAngularVelocity() * math::kRad2Deg;
  // The fixtures go with the body; the colliders find a new body before the next step.
  for (Collider2D* c : rb.colliders_) {
    c->fixtures_.clear();
    c->body_ = nullptr;
    // If no other body is found, ResolveAttachment compares null with null and reports no change.
    // This flag is then what makes SyncCollider rebuild the collider on a body of its own.
    c->built_ = false;
  }
  rb.colliders_.clear();
  b2_->DestroyBody(rb.body_);
  rb.body_ = nullptr;
  rb.moving_ = rb.hasMove_ = rb.hasMoveRotation_ = false;
  std::erase(bodies_, &rb);
  // Finding new bodies waits for the next SyncTransforms, so removing several bodies costs one
  // pass over the colliders.
  attachDirty_ = true;
}

// Does nothing while the hash of the fields equals the last applied one, so a bad value is logged
// when it is applied and not on each step. AddRigidbody passes force because a new Box2D body has
// none of the settings yet.
void Physics2DWorld::ApplyBodySettings(Rigidbody2D& rb, bool force) {
  uint64_t h = kHashSeed;
  h = HashFloat(h, static_cast<float>(rb.bodyType));
  h = HashFloat(h, rb.gravityScale);
  h = HashFloat(h, rb.mass);
  h = HashFloat(h, rb.linearDrag);
  h = HashFloat(h, rb.angularDrag);
  h = HashFloat(h, rb.freezeRotation ? 1.0f : 0.0f);
  if (!force && h == rb.appliedHash_) return;
  rb.appliedHash_ = h;
  b2Body& body = *rb.body_;
  const b2BodyType type = ToB2(rb.bodyType);
  if (body.GetType() != type) body.SetType(type);
  float gravity = rb.gravityScale;
  if (!std::isfinite(gravity)) {
    log::Error(NameOf(rb) + ": gravityScale is not finite; 1 is used");
    gravity = 1;
  }
  body.SetGravityScale(gravity);
  auto damping = [&](float v, const char* name) {
    if (v >= 0 && std::isfinite(v)) return v;
    log::Error(NameOf(rb) + ": " + name + " must be zero or more; 0 is used");
    return 0.0f;
  };
  body.SetLinearDamping(damping(rb.linearDrag, "linearDrag"));
  body.SetAngularDamping(damping(rb.angularDrag, "angularDrag"));
  body.SetFixedRotation(rb.freezeRotation);
  if (rb.bodyType == RigidbodyType2D::Dynamic && !(rb.mass > 0 && std::isfinite(rb.mass)))
    log::Error(NameOf(rb) + ": mass must be positive; 1 is used");
  // Has to follow SetType and SetFixedRotation, since both make Box2D recompute the mass from the
  // fixtures and would undo the scaling.
  ApplyMass(rb);
  // A sleeping body would not react to new gravity or damping until something else woke it.
  if (type != b2_staticBody) body.SetAwake(true);
}

void Physics2DWorld::ApplyMass(Rigidbody2D& rb) {
  if (!rb.body_ || rb.body_->GetType() != b2_dynamicBody) return;
  const float mass = rb.mass > 0 && std::isfinite(rb.mass) ? rb.mass : 1.0f;
  // Starts again from the fixtures, which all have density 1, so mass equals area here. A 2 by 2
  // box gives mass 4; with rb.mass 2 the factor is 0.5 and the inertia is halved too.
  rb.body_->ResetMassData();
  b2MassData md;
  rb.body_->GetMassData(&md);
  // Without fixtures there may be no mass to scale, and the division below would be by zero.
  // Rebuild calls this again once a collider is in place.
  if (!(md.mass > 0)) return;
  // Scaling density keeps the centre and the shape of the inertia.
  md.I *= mass / md.mass;
  md.mass = mass;
  rb.body_->SetMassData(&md);
}

// --- Colliders -------------------------------------------------------------------------------

void Physics2DWorld::AddCollider(Collider2D& c) {
  if (c.id_ != 0) return;
  // Ids start at 1, which leaves 0 free to mean not in the world.
  c.id_ = nextId_++;
  c.index_ = static_cast<int>(colliders_.size());
  colliders_.push_back(&c);
  byId_[c.id_] = &c;
  c.built_ = false;
  // The result is not needed: a collider without a rigid body reports no change, yet still needs
  // its first fixtures.
  ResolveAttachment(c);
  Rebuild(c);
}

void Physics2DWorld::RemoveCollider(Collider2D& c) {
  if (c.id_ == 0) return;
  DestroyFixtures(c);
  if (c.ownBody_) {
    b2_->DestroyBody(c.ownBody_);
    c.ownBody_ = nullptr;
  }
  // Exits go out while the collider is still known, so handlers can look at it.
  events_.EndPairsOf(c.id_);
  if (c.id_ == 0) return;  // a handler removed it already
  if (Rigidbody2D* rb = c.body_) {
    std::erase(rb->colliders_, &c);
    ApplyMass(*rb);
    c.body_ = nullptr;
  }
  byId_.erase(c.id_);
  // Fills the gap with the last collider instead of shifting the rest. Removing index 1 of 4 moves
  // the collider at 3 into slot 1 and updates its index_. If c is itself the last one, it is
  // written over itself and then popped.
  Collider2D* last = colliders_.back();
  colliders_[c.index_] = last;
  last->index_ = c.index_;
  colliders_.pop_back();
  c.id_ = 0;
  c.index_ = -1;
  c.built_ = false;
}

void Physics2DWorld::DestroyFixtures(Collider2D& c) {
  // Asks each fixture for its body, so this works for a rigid body and for the collider's own
  // body. Box2D recomputes the mass on each removal, so callers that keep the rigid body must run
  // ApplyMass afterwards.
  for (b2Fixture* f : c.fixtures_) f->GetBody()->DestroyFixture(f);
  c.fixtures_.clear();
}

// Returns true when the collider changed body; its fixtures are then gone and it must be rebuilt.
// A rigid body that has no Box2D body, such as a disabled one, counts as none.
bool Physics2DWorld::ResolveAttachment(Collider2D& c) {
  Rigidbody2D* rb = c.GetComponentInParent<Rigidbody2D>();
  if (rb && !rb->body_) rb = nullptr;
  if (rb == c.body_) return false;
  DestroyFixtures(c);
  if (Rigidbody2D* old = c.body_) {
    std::erase(old->colliders_, &c);
    ApplyMass(*old);
  }
  // The private static body goes only when a rigid body takes over. In the opposite case Rebuild
  // creates one when it needs it.
  if (rb && c.ownBody_) {
    b2_->DestroyBody(c.ownBody_);
    c.ownBody_ = nullptr;
  }
  c.body_ = rb;
  if (rb) rb->colliders_.push_back(&c);
  c.built_ = false;
  return true;
}

void Physics2DWorld::Rebuild(Collider2D& c) {
  DestroyFixtures(c);
  // Set before the checks that can fail, so a collider with a bad outline is reported once and not
  // retried until its hash or relative transform changes.
  c.built_ = true;
  c.builtHash_ = c.ShapeHash();
  c.syncedVersion_ = c.transform().version();
  const Pose2D pose = PoseOf(c.body_ ? c.body_->transform() : c.transform());
  // A Box2D body has position and angle but no scale, so scale, shear and any offset from the body
  // stay in this map and are baked into the shapes.
  const Affine2D relative = RelativeTo(pose, AffineOf(c.transform()));
  c.builtRelative_ = relative;
  if (!IsFinitePose(pose) || !IsFinite(relative)) {
    // A body whose own pose is not finite says so itself.
    if (!c.nonFinite_ && !(c.body_ && !IsFinitePose(pose)))
      log::Error(NameOf(c) + ": its transform is not finite; left out of the 2D simulation");
    c.nonFinite_ = true;
    return;
  }
  c.nonFinite_ = false;
  std::string why;
  if (!c.Outline(outline_, why) || !BuildShapes(outline_, relative, built_, why)) {
    log::Error(NameOf(c) + ": " + why + "; left out of the 2D simulation");
    return;
  }
  if (built_.usedHull) log::Warning(NameOf(c) + ": its outline is not convex; its convex hull is used");

  b2Body* body = nullptr;
  if (c.body_) {
    body = c.body_->body_;
  } else if (c.ownBody_) {
    body = c.ownBody_;
    body->SetTransform(ToB2(pose.position), pose.angle);
  } else {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = ToB2(pose.position);
    def.angle = pose.angle;
    body = c.ownBody_ = b2_->CreateBody(&def);
  }
  b2FixtureDef fd;
  fd.density = 1;
  // Negative or non-finite friction falls back to 0.4, and bounciness is clamped, so 1.5 acts as
  // 1.
  fd.friction = c.friction >= 0 && std::isfinite(c.friction) ? c.friction : 0.4f;
  fd.restitution = std::isfinite(c.bounciness) ? std::clamp(c.bounciness, 0.0f, 1.0f) : 0.0f;
  fd.isSensor = c.isTrigger;
  fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
  if (built_.isCircle) {
    // CreateFixture clones the shape, so built_ can be reused for the next collider.
    fd.shape = &built_.circle;
    c.fixtures_.push_back(body->CreateFixture(&fd));
  } else {
    for (const b2PolygonShape& shape : built_.polygons) {
      fd.shape = &shape;
      c.fixtures_.push_back(body->CreateFixture(&fd));
    }
  }
  // Each new fixture made Box2D recompute the mass from density, so the configured total is put
  // back.
  if (c.body_) ApplyMass(*c.body_);
}

// --- Keeping up with transforms ----------------------------------------------------------------

void Physics2DWorld::SyncBody(Rigidbody2D& rb) {
  // Runs before the version check because a field can change while the transform stays still.
  ApplyBodySettings(rb, false);
  const uint32_t version = rb.transform().version();
  if (version == rb.syncedVersion_) return;
  rb.syncedVersion_ = version;
  const Pose2D pose = PoseOf(rb.transform());
  if (!IsFinitePose(pose)) {
    if (!rb.nonFinite_) log::Error(NameOf(rb) + ": its position is not finite; left out of the 2D simulation");
    rb.nonFinite_ = true;
    rb.body_->SetEnabled(false);
    return;
  }
  if (rb.nonFinite_) {
    rb.nonFinite_ = false;
    rb.body_->SetEnabled(true);
  }
  b2Body& body = *rb.body_;
  body.SetTransform(ToB2(pose.position), pose.angle);
  // A dynamic body wakes to react. A kinematic one wakes only while it touches dynamic bodies
  // (the only contacts it can have): an awake kinematic body costs an island solve per step.
  if (body.GetType() == b2_dynamicBody || (body.GetType() == b2_kinematicBody && body.GetContactList()))
    body.SetAwake(true);
}

void Physics2DWorld::SyncCollider(Collider2D& c) {
  const uint32_t version = c.transform().version();
  const uint64_t hash = c.ShapeHash();
  // A changed outline or field needs new fixtures. Otherwise a moved transform rebuilds only if
  // its map relative to the body changed, and a collider riding along with its body costs just
  // that comparison.
  if (!c.built_ || hash != c.builtHash_) {
    Rebuild(c);
    return;
  }
  if (version == c.syncedVersion_) return;
  c.syncedVersion_ = version;
  const Pose2D pose = PoseOf(c.body_ ? c.body_->transform() : c.transform());
  const Affine2D relative = RelativeTo(pose, AffineOf(c.transform()));
  // Scale, or a child moved against its body, changes the shapes themselves.
  if (c.nonFinite_ || !NearlyEqual(relative, c.builtRelative_)) {
    Rebuild(c);
    return;
  }
  if (!c.body_ && c.ownBody_) c.ownBody_->SetTransform(ToB2(pose.position), pose.angle);
}

void Physics2DWorld::SyncTransforms() {
  if (attachDirty_) {
    attachDirty_ = false;
    // Attachments are settled first because SyncCollider builds on c.body_. The result can be
    // ignored, since a changed collider has built_ cleared and is rebuilt below.
    for (Collider2D* c : colliders_) ResolveAttachment(*c);
  }
  for (Rigidbody2D* rb : bodies_) SyncBody(*rb);
  for (Collider2D* c : colliders_) SyncCollider(*c);
}

void Physics2DWorld::PrepareMoves(float dt) {
  for (Rigidbody2D* rb : bodies_) {
    if (!(rb->hasMove_ || rb->hasMoveRotation_)) continue;
    b2Body& body = *rb->body_;
    if (body.GetType() != b2_staticBody && body.IsEnabled()) {
      // A move is a velocity that lands on the target in one step, so the body pushes others.
      rb->velocityBeforeMove_ = FromB2(body.GetLinearVelocity());
      // Both velocities are saved even when only one is driven, because WriteBack restores both.
      rb->angularBeforeMove_ = body.GetAngularVelocity();
      // From x = 2 to a target of 3 with dt 0.02 this gives 50 units per second.
      if (rb->hasMove_) body.SetLinearVelocity(ToB2((rb->moveTarget_ - FromB2(body.GetPosition())) / dt));
      if (rb->hasMoveRotation_)
        body.SetAngularVelocity((rb->moveRotation_ * math::kDeg2Rad - body.GetAngle()) / dt);
      body.SetAwake(true);
      rb->moving_ = true;
    }
    // The request is used up even when a static or disabled body ignored it, so it cannot fire in
    // a later step.
    rb->hasMove_ = rb->hasMoveRotation_ = false;
  }
}

void Physics2DWorld::WriteBack() {
  for (Rigidbody2D* rb : bodies_) {
    b2Body& body = *rb->body_;
    const bool moved = rb->moving_;
    if (rb->moving_) {
      // The driving velocity was only a means to reach the target. Putting the old one back stops
      // the body from flying on after the move.
      body.SetLinearVelocity(ToB2(rb->velocityBeforeMove_));
      body.SetAngularVelocity(rb->angularBeforeMove_);
      rb->moving_ = false;
    }
    if (rb->nonFinite_ || body.GetType() == b2_staticBody || !(body.IsAwake() || moved)) continue;
    Transform& t = rb->transform();
    const Vec2 p = FromB2(body.GetPosition());
    const Vec3 current = t.position();
    if (std::abs(current.x - p.x) > 1e-6f || std::abs(current.y - p.y) > 1e-6f) t.SetPosition(Vec3(p.x, p.y, current.z));
    if (!rb->freezeRotation || moved) {
      // The Box2D angle can grow past a full turn while PoseOf stays within half a turn. The
      // remainder takes the short way: 370 degrees against 10 gives 0 and no write. Turning about
      // the world z axis keeps any tilt about x or y.
      const float turn = std::remainder(body.GetAngle() - PoseOf(t).angle, 2 * math::kPi);
      if (std::abs(turn) > 1e-6f) t.SetRotation(math::AngleAxis(turn * math::kRad2Deg, Vec3(0, 0, 1)) * t.rotation());
    }
    // These changes came from the simulation; the next sync must not push them back.
    rb->syncedVersion_ = t.version();
    for (Collider2D* c : rb->colliders_) c->syncedVersion_ = c->transform().version();
  }
}

// --- The step ----------------------------------------------------------------------------------

void Physics2DWorld::FixedStep(World& world) {
  SyncTransforms();
  const float dt = world.time().fixedDeltaTime();
  PrepareMoves(dt);
  events_.BeginStep();
  b2_->Step(dt, velocityIterations, positionIterations);
  WriteBack();
  // Events wait until the transforms hold the new poses and Box2D has finished stepping, as bodies
  // and fixtures cannot be created or destroyed while it steps.
  events_.Collect(*b2_, colliders_);
  events_.Deliver();
}

void Physics2DWorld::AfterLateUpdate(World&) {
  if (debugDraw) BuildDebugLines();
  else debugLines_.clear();
}

}  // namespace tf
