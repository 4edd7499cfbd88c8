/*
 * Keeps the engine's colliders and rigid bodies in step with a Bullet dynamics world and runs the
 * fixed step. Colliders enter through Register, wait in fresh_, and are built by Flush into Bullet
 * objects, which join the world and one of the sphere-query structures. FixedStep first takes in
 * changed transforms and settings, then simulates, writes the poses of awake dynamic bodies back
 * to their transforms and collects contacts, which are delivered once the step is over. Adding,
 * moving and removing a collider also update its query entry, so sphere queries and the simulation
 * work on the same colliders.
 */
#include "engine/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_bullet.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain_collider.h"

namespace tf {

using namespace physics_detail;

PhysicsWorld::PhysicsWorld(World& world) : world_(world), bt_(std::make_unique<Bullet>(*this)) {
  // A walk holds at most a tree's depth plus one nodes; room for far deeper trees than a scene
  // makes, so the first deep query of a level does not allocate mid-play.
  rayStack_.reserve(kQueryStackReserve);
  overlapStack_.reserve(kQueryStackReserve);
  bt_->world = std::make_unique<btDiscreteDynamicsWorld>(&bt_->dispatcher, &bt_->broadphase, &bt_->solver, &bt_->config);
  dynamics_ = bt_->world.get();
  dynamics_->setGravity(ToBt(gravity_));
  // Static colliders are re-bounded only when the game moves them.
  dynamics_->setForceUpdateAllAabbs(false);
  bt_->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&bt_->filter);
  // Moved proxies are paired once per step, tree against tree, rather than each against both
  // trees the moment it moves: a thousand shots moving every frame cost a third as much.
  bt_->broadphase.m_deferedcollide = true;
  // Every layer meets every other until IgnoreLayerCollision clears bits.
  layerMasks_.fill(layers::kAll);
}

PhysicsWorld::~PhysicsWorld() {
  // Colliders normally leave with their objects first; any left are cut loose here.
  for (Collider* c : colliders_) {
    // Bullet holds raw pointers to the objects, so each leaves the world before its memory is
    // freed below.
    if (c->btObject_ && c->inWorld_) {
      if (btRigidBody* rb = btRigidBody::upcast(c->btObject_.get())) dynamics_->removeRigidBody(rb);
      else dynamics_->removeCollisionObject(c->btObject_.get());
    }
    if (c->body_) c->body_->collider_ = nullptr;
    c->body_ = nullptr;
    c->inWorld_ = false;
    c->btObject_.reset();
    c->shape_.reset();
    c->physics_ = nullptr;
    c->index_ = -1;
    c->gridSlot_ = -1;
    c->pendingIndex_ = -1;
    c->moverLeaf_ = nullptr;  // the tree goes with the Bullet objects
    c->moverSlot_ = -1;
  }
  colliders_.clear();
  bt_->world.reset();
}

PhysicsWorld& PhysicsWorld::Of(World& world) {
  if (PhysicsWorld* p = world.GetSystem<PhysicsWorld>()) return *p;
  return world.AddSystem<PhysicsWorld>(world);
}

PhysicsWorld* PhysicsWorld::Find(const World& world) { return world.GetSystem<PhysicsWorld>(); }

void PhysicsWorld::SetGravity(const Vec3& g) {
  if (!Finite(g)) {
    log::Error("physics: gravity must be finite; kept the old value");
    return;
  }
  gravity_ = g;
  dynamics_->setGravity(ToBt(g));
  // Re-applying the settings also wakes dynamic bodies, which would otherwise sleep on under the
  // old gravity: Bullet's own setGravity passes over inactive bodies.
  for (Collider* c : colliders_)
    if (c->body_ && c->inWorld_) ApplyBodySettings(*c, *c->body_);
}

// --- Collision rules ----------------------------------------------------------------------------

bool PhysicsWorld::MayTouch(const Collider& a, const Collider& b) const {
  if (&a == &b || &a.gameObject() == &b.gameObject()) return false;
  if (a.attached_ && a.attached_ == b.attached_) return false;  // parts of one body
  if (!(layerMasks_[static_cast<size_t>(a.builtLayer_)] & layers::Bit(b.builtLayer_))) return false;
  // A controller never meets the colliders of its own object tree.
  if (a.IsController() && b.gameObject().transform().IsChildOf(a.gameObject())) return false;
  if (b.IsController() && a.gameObject().transform().IsChildOf(b.gameObject())) return false;
  if (!ignoredPairs_.empty()) {
    const uint64_t lo = std::min(a.id_, b.id_), hi = std::max(a.id_, b.id_);
    if (ignoredPairs_.contains(lo << 32 | hi)) return false;
  }
  return true;
}

// Works from the built values, so a changed field counts only once Rebuild or ApplyBodySettings
// has taken it in. A kinematic body against a static wall gives false when both are solid, but
// goes on to MayTouch when either is a trigger.
bool PhysicsWorld::NeedsPair(const Collider& a, const Collider& b) const {
  if (a.builtTrigger_ || b.builtTrigger_) {
    if (!a.attached_ && !a.IsController() && !b.attached_ && !b.IsController()) return false;
  } else {
    const bool aDynamic = a.body_ && !a.body_->builtKinematic_;
    const bool bDynamic = b.body_ && !b.body_->builtKinematic_;
    if (!aDynamic && !bDynamic) return false;
  }
  return MayTouch(a, b);
}

// --- Membership ---------------------------------------------------------------------------------

void PhysicsWorld::Register(Collider& c) {
  if (c.physics_) return;
  c.physics_ = this;
  c.id_ = nextId_++;
  c.index_ = static_cast<int>(colliders_.size());
  c.rejected_ = false;
  c.pendingBuild_ = true;
  colliders_.push_back(&c);
  fresh_.push_back(&c);
}

void PhysicsWorld::Flush() {
  // Rebuilds may deliver exit events whose handlers enable more colliders; those join the list.
  for (size_t i = 0; i < fresh_.size(); ++i) {
    Collider* c = fresh_[i];
    // A handler that runs a query flushes again from inside this loop; entries already built are
    // then passed over here.
    if (!c->pendingBuild_) continue;
    // Must be cleared first, because Rebuild returns at once while the flag is set.
    c->pendingBuild_ = false;
    Rebuild(*c);
  }
  fresh_.clear();
}

void PhysicsWorld::Unregister(Collider& c) {
  if (c.physics_ != this) return;
  if (c.pendingBuild_) {
    c.pendingBuild_ = false;
    // Flush would otherwise reach a collider that has left, and perhaps no longer exists.
    std::erase(fresh_, &c);
  }
  const bool wasIn = c.inWorld_;
  RemoveFromBullet(c);
  Rigidbody* ownBody = c.body_;
  if (ownBody) ownBody->collider_ = nullptr;
  c.body_ = nullptr;
  c.attached_ = nullptr;
  // Swap-remove from the list.
  const size_t i = static_cast<size_t>(c.index_);
  // The last collider takes the freed place and learns its new index. When c is itself the last,
  // it is assigned to itself and index_ is reset just after.
  colliders_[i] = colliders_.back();
  colliders_[i]->index_ = static_cast<int>(i);
  colliders_.pop_back();
  c.index_ = -1;
  // Cleared before RebuildObject below, which would otherwise build this collider again.
  c.physics_ = nullptr;
  c.btObject_.reset();
  c.shape_.reset();
  // Another collider on the object may carry the body now.
  if (ownBody && !ownBody->IsDestroyRequested()) RebuildObject(ownBody->gameObject());
  if (wasIn) contacts_.EndPairsOf(c);
}

void PhysicsWorld::RebuildObject(GameObject& object) {
  for (Component* comp : object.components())
    if (comp->Type().IsA(Collider::StaticType())) {
      auto* c = static_cast<Collider*>(comp);
      if (c->physics_ == this) Rebuild(*c);
    }
}

void PhysicsWorld::Reject(Collider& c, const std::string& why) {
  // Logged once per run of failures: rejected_ stays set until a successful Rebuild or a new
  // registration, so failed retries stay quiet.
  if (!c.rejected_) log::Error("physics: " + c.Type().name + " on '" + c.gameObject().Path() + "' left out of the simulation: " + why);
  c.rejected_ = true;
}

// Replaces the Bullet object of a collider from its current fields and transform. The old object
// is taken out first, then the new one is checked, placed and added; a failure leaves the collider
// registered but outside the simulation. A body's velocity is carried over, so changing a shape in
// flight does not stop it.
void PhysicsWorld::Rebuild(Collider& c) {
  if (c.pendingBuild_) return;  // built by the next Flush with its final fields
  const bool wasIn = c.inWorld_;
  Vec3 keepVelocity{0}, keepAngular{0};
  if (c.btObject_) {
    if (btRigidBody* rb = btRigidBody::upcast(c.btObject_.get())) {
      keepVelocity = ToVec(rb->getLinearVelocity());
      keepAngular = ToVec(rb->getAngularVelocity());
    }
    RemoveFromBullet(c);
  }
  if (c.body_) c.body_->collider_ = nullptr;
  c.body_ = nullptr;
  c.btObject_.reset();
  c.shape_.reset();

  Transform& t = c.transform();
  GameObject& obj = c.gameObject();
  // What is being built is recorded before the checks that can fail, because SyncBeforeStep
  // compares against these values to tell whether a rejected collider has changed since.
  c.FillShapeKey(c.builtKey_);
  c.builtTrigger_ = c.isTrigger && !c.IsController();
  const int layer = obj.layer();
  c.builtLayer_ = layer >= 0 && layer < 32 ? layer : 0;
  c.builtScale_ = t.lossyScale();
  c.syncedVersion_ = t.version();
  c.attached_ = c.IsController() ? nullptr : c.attachedRigidbody();

  auto fail = [&](const std::string& why) {
    Reject(c, why);
    if (wasIn) contacts_.EndPairsOf(c);
  };
  if (!Finite(t.position()) || !Finite(t.rotation())) return fail("its position or rotation is not finite");
  if (!Finite(c.builtScale_)) return fail("its scale is not finite");
  if (!Finite(c.center)) return fail("its centre is not finite");
  std::string why;
  std::unique_ptr<btCollisionShape> shape = c.BuildShape(c.builtScale_, why);
  if (!shape) return fail(why);

  // A body drives one collider, and only one on its own object. Colliders on child objects, and
  // further ones on the same object, become plain collision objects that are moved as kinematic.
  Rigidbody* own = c.attached_ && &c.attached_->gameObject() == &obj ? c.attached_ : nullptr;
  if (own && own->collider_ && own->collider_ != &c) own = nullptr;  // an earlier collider carries it
  // Written as a negated test so that NaN fails too. A kinematic body skips it, as its mass is set
  // to 0 anyway.
  if (own && !own->isKinematic && !(own->mass > 0 && std::isfinite(own->mass)))
    return fail("its rigid body's mass must be a positive number (is " + std::to_string(own->mass) + ")");

  if (own) {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape.get());
    auto body = std::make_unique<btRigidBody>(info);
    c.btObject_ = std::move(body);
    c.body_ = own;
    own->collider_ = &c;
  } else {
    c.btObject_ = std::make_unique<btCollisionObject>();
    c.btObject_->setCollisionShape(shape.get());
  }
  c.shape_ = std::move(shape);
  btCollisionObject* o = c.btObject_.get();
  o->setUserPointer(&c);
  // A new Bullet object, and a body made with mass 0, starts out static, so both motion flags are
  // cleared before the right one is chosen.
  int flags = o->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (c.builtTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (!c.body_) {
    if (c.attached_ || c.IsController()) {
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      o->setActivationState(DISABLE_DEACTIVATION);
    } else {
      flags |= btCollisionObject::CF_STATIC_OBJECT;
      o->setActivationState(ISLAND_SLEEPING);
    }
  }
  o->setCollisionFlags(flags);
  if (!PlaceFromTransform(c, true)) {
    c.btObject_.reset();
    c.shape_.reset();
    if (c.body_) c.body_->collider_ = nullptr;
    c.body_ = nullptr;
    return fail("its position or rotation is not finite");
  }
  c.rejected_ = false;
  AddToBullet(c);
  if (c.body_) {
    btRigidBody* rb = btRigidBody::upcast(o);
    Rigidbody& r = *c.body_;
    // A pending velocity, when either part is non-zero, replaces both kept values and is used up
    // here.
    if (r.pendingVelocity_ != Vec3(0) || r.pendingAngularVelocity_ != Vec3(0)) {
      keepVelocity = r.pendingVelocity_;
      keepAngular = r.pendingAngularVelocity_;
      r.pendingVelocity_ = r.pendingAngularVelocity_ = Vec3(0);
    }
    if (!r.builtKinematic_) {
      rb->setLinearVelocity(ToBt(keepVelocity));
      rb->setAngularVelocity(ToBt(keepAngular));
    }
  }
}

void PhysicsWorld::AddToBullet(Collider& c) {
  btCollisionObject* o = c.btObject_.get();
  // The group carries the layer as one bit and the mask is left open (-1); PairFilter makes the
  // choice.
  const int group = static_cast<int>(layers::Bit(c.builtLayer_));
  if (c.body_) {
    btRigidBody* rb = btRigidBody::upcast(o);
    // Runs before the add so that Bullet sees the body's proper mass and flags when filing it, and
    // the pair filter finds a current builtKinematic_.
    ApplyBodySettings(c, *c.body_);
    dynamics_->addRigidBody(rb, group, -1);
    ApplyBodySettings(c, *c.body_);  // adding resets the gravity of the body
  } else {
    dynamics_->addCollisionObject(o, group, -1);
  }
  c.inWorld_ = true;
  // Comes after the add, since the query structures read the broadphase proxy created by it.
  QueryBoundsAdded(c);
}

void PhysicsWorld::RemoveFromBullet(Collider& c) {
  if (!c.inWorld_ || !c.btObject_) {
    c.inWorld_ = false;
    return;
  }
  QueryBoundsRemoved(c);
  if (btRigidBody* rb = btRigidBody::upcast(c.btObject_.get())) dynamics_->removeRigidBody(rb);
  else dynamics_->removeCollisionObject(c.btObject_.get());
  c.inWorld_ = false;
}

void PhysicsWorld::ApplyBodySettings(Collider& c, Rigidbody& r) {
  btRigidBody* rb = btRigidBody::upcast(c.btObject_.get());
  if (!rb) return;
  // Taken before setMassProps, which marks a zero-mass body as static. Writing this copy back near
  // the end drops that mark, so a kinematic body is not treated as static too.
  int flags = rb->getCollisionFlags();
  if (r.isKinematic) {
    rb->setMassProps(0, btVector3(0, 0, 0));
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    rb->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    btVector3 inertia(0, 0, 0);
    c.shape_->calculateLocalInertia(r.mass, inertia);
    rb->setMassProps(r.mass, inertia);
    flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
    // setActivationState does not leave DISABLE_DEACTIVATION, so a body turned from kinematic to
    // dynamic has to be forced out of it before it can sleep.
    if (rb->getActivationState() == DISABLE_DEACTIVATION) rb->forceActivationState(ACTIVE_TAG);
    rb->activate(true);
  }
  if (r.useGravity) {
    rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(r.isKinematic ? btVector3(0, 0, 0) : ToBt(gravity_));
  } else {
    rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(btVector3(0, 0, 0));
  }
  rb->setCollisionFlags(flags);
  rb->setAngularFactor(r.freezeRotation ? 0 : 1);
  // Bullet's damping runs from 0 to 1, so a drag of 3 acts as 1.
  rb->setDamping(std::clamp(r.drag, 0.0f, 1.0f), std::clamp(r.angularDrag, 0.0f, 1.0f));
  rb->updateInertiaTensor();
  r.builtMass_ = r.mass;
  r.builtDrag_ = r.drag;
  r.builtAngularDrag_ = r.angularDrag;
  r.builtGravity_ = r.useGravity;
  r.builtKinematic_ = r.isKinematic;
  r.builtFreeze_ = r.freezeRotation;
}

bool PhysicsWorld::PlaceFromTransform(Collider& c, bool teleport) {
  const Transform& t = c.transform();
  const Vec3 p = t.position();
  const Quat q = t.rotation();
  if (!Finite(p) || !Finite(q)) return false;
  const Quat shapeRot = c.FollowsRotation() ? q : Quat(1, 0, 0, 0);
  const Quat offsetRot = c.FollowsRotation() || c.IsController() ? q : Quat(1, 0, 0, 0);
  // Position (10, 0, 0), offset (0, 1, 0), scale 2 and no rotation put the shape at (10, 2, 0).
  c.shapePosition_ = p + offsetRot * (c.ShapeOffset() * c.builtScale_);
  c.shapeRotation_ = shapeRot;
  const btTransform tr(ToBt(shapeRot), ToBt(c.shapePosition_));
  btCollisionObject* o = c.btObject_.get();
  if (btRigidBody* rb = btRigidBody::upcast(o)) {
    if (teleport) rb->setCenterOfMassTransform(tr);
    else rb->setWorldTransform(tr);  // a kinematic move: the step derives the body's velocity
    if (!c.body_ || !c.body_->builtKinematic_) rb->activate(true);
  } else {
    o->setWorldTransform(tr);
  }
  if (c.inWorld_) {
    // The proxy's box has to be refreshed first, because QueryBoundsMoved reads it. The step does
    // not do it for statics, as the constructor turned off forced updates of all bounds.
    dynamics_->updateSingleAabb(o);
    QueryBoundsMoved(c);
  }
  return true;
}

// --- Sphere-query structures ----------------------------------------------------------------------

bool PhysicsWorld::GridEligible(const Collider& c) const {
  return !c.body_ && !c.attached_ && !c.IsController() && !c.movedStatic_;
}

void PhysicsWorld::QueryBoundsAdded(Collider& c) {
  // Statics wait for the next grid build; the rest go to the movers tree. (A body re-added for
  // new settings skips RemoveFromBullet, so drop what it had first.)
  QueryBoundsRemoved(c);
  if (GridEligible(c)) {
    c.pendingIndex_ = static_cast<int>(pendingStatics_.size());
    pendingStatics_.push_back(&c);
    return;
  }
  AddMover(c);
}

void PhysicsWorld::AddMover(Collider& c) {
  const btBroadphaseProxy* p = c.btObject_->getBroadphaseHandle();
  c.moverLeaf_ = bt_->movers.insert(btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax), &c);
  // The grid files the tree leaf's own box, so both find the same colliders for any query.
  const btDbvtVolume& leaf = c.moverLeaf_->volume;
  c.moverSlot_ = moverGrid_.Add(&c, ToVec(leaf.Mins()), ToVec(leaf.Maxs()), layers::Bit(c.builtLayer_), c.builtTrigger_);
}

void PhysicsWorld::QueryBoundsRemoved(Collider& c) {
  if (c.gridSlot_ >= 0) grid_.Remove(c.gridSlot_);
  c.gridSlot_ = -1;
  if (c.moverLeaf_) bt_->movers.remove(c.moverLeaf_);
  c.moverLeaf_ = nullptr;
  if (c.moverSlot_ >= 0) moverGrid_.Remove(c.moverSlot_);
  c.moverSlot_ = -1;
  if (c.pendingIndex_ >= 0) {
    const auto i = static_cast<size_t>(c.pendingIndex_);
    pendingStatics_[i] = pendingStatics_.back();
    pendingStatics_[i]->pendingIndex_ = static_cast<int>(i);
    pendingStatics_.pop_back();
    c.pendingIndex_ = -1;
  }
}

void PhysicsWorld::QueryBoundsMoved(Collider& c) {
  if (!c.moverLeaf_) {
    // A static the game moves (a creature moved by its transform) keeps out of the grid.
    QueryBoundsRemoved(c);
    c.movedStatic_ = true;
    AddMover(c);
    return;
  }
  const btBroadphaseProxy* p = c.btObject_->getBroadphaseHandle();
  // With a margin of 0.1, a box from 0 to 1 that has outgrown its leaf is stored as -0.1 to 1.1.
  // Shifted by 0.05 it still fits and update returns false, so neither structure is touched;
  // shifted by 0.2 it ends at 1.2 and is stored again.
  btDbvtVolume box = btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax);
  // A loose leaf: small moves leave the tree alone, and the grid keeps the leaf's box.
  if (bt_->movers.update(c.moverLeaf_, box, 0.1f))
    moverGrid_.Move(c.moverSlot_, ToVec(c.moverLeaf_->volume.Mins()), ToVec(c.moverLeaf_->volume.Maxs()));
}

void PhysicsWorld::RefreshGrid() {
  const size_t live = grid_.liveCount();
  // With 640 live entries the grid is rebuilt at 52 pending statics or 384 dead entries. Below
  // that, OverlapSphere tests the pending ones one by one, so a few additions do not cause a
  // rebuild.
  if (pendingStatics_.size() < 32 + live / 32 && grid_.deadCount() < 64 + live / 2) return;
  grid_.Clear();
  for (Collider* c : pendingStatics_) c->pendingIndex_ = -1;
  pendingStatics_.clear();
  for (Collider* c : colliders_) {
    // Slots from before Clear are void, so every collider loses its own, even one that is then
    // skipped.
    c->gridSlot_ = -1;
    if (!c->inWorld_ || !GridEligible(*c) || c->moverLeaf_) continue;
    const btBroadphaseProxy* p = c->btObject_->getBroadphaseHandle();
    QueryShape shape;
    c->GetQueryShape(shape);
    c->gridSlot_ = grid_.Add(c, ToVec(p->m_aabbMin), ToVec(p->m_aabbMax), layers::Bit(c->builtLayer_), c->builtTrigger_,
                             shape);
  }
  grid_.Build();
}

// --- The step -----------------------------------------------------------------------------------

void PhysicsWorld::SyncBeforeStep() {
  Flush();
  ShapeKey key;
  for (size_t i = 0; i < colliders_.size(); ++i) {
    Collider& c = *colliders_[i];
    const Transform& t = c.transform();
    const bool moved = t.version() != c.syncedVersion_;
    // The key is shared by all colliders in the loop; clearing it keeps values of the previous one
    // from lingering in parts FillShapeKey does not write.
    key.fill(0);
    c.FillShapeKey(key);
    bool rebuild = key != c.builtKey_ || (c.isTrigger && !c.IsController()) != c.builtTrigger_ ||
                   c.gameObject().layer() != c.builtLayer_;
    if (moved && !rebuild) {
      rebuild = t.lossyScale() != c.builtScale_ || (!c.IsController() && c.attachedRigidbody() != c.attached_);
    }
    if (c.rejected_) {
      // A rejected collider is retried only after something about it changed.
      if (rebuild || moved) Rebuild(c);
      continue;
    }
    if (rebuild) {
      Rebuild(c);
      continue;
    }
    if (!c.inWorld_) continue;
    if (Rigidbody* r = c.body_) {
      if (r->SettingsChanged()) {
        if (!r->isKinematic && !(r->mass > 0 && std::isfinite(r->mass))) {
          Rebuild(c);  // rejects with the reason
          continue;
        }
        btRigidBody* rb = btRigidBody::upcast(c.btObject_.get());
        dynamics_->removeRigidBody(rb);
        c.inWorld_ = false;
        AddToBullet(c);  // settings apply and the broadphase pairs are re-filtered
      }
      if (r->hasMovePosition_ || r->hasMoveRotation_) {
        Transform& tm = c.transform();
        if (r->hasMovePosition_) tm.SetPosition(r->movePosition_);
        if (r->hasMoveRotation_) tm.SetRotation(r->moveRotation_);
        r->hasMovePosition_ = r->hasMoveRotation_ = false;
        // A kinematic body is moved rather than teleported, so the step can derive its velocity; a
        // dynamic one jumps to the target.
        PlaceFromTransform(c, !r->builtKinematic_);
        // Marks the change as known; the next sync would otherwise take it for an outside move and
        // teleport.
        c.syncedVersion_ = tm.version();
        continue;
      }
    }
    // Keeps the velocity from before the step, which the solver is about to change.
    if (c.body_ && !c.body_->builtKinematic_)
      c.stepVelocity_ = ToVec(btRigidBody::upcast(c.btObject_.get())->getLinearVelocity());
    if (moved) {
      if (!PlaceFromTransform(c, true)) {
        RemoveFromBullet(c);
        Reject(c, "its position or rotation is not finite");
        contacts_.EndPairsOf(c);
        continue;
      }
      c.syncedVersion_ = t.version();
    }
  }
}

void PhysicsWorld::WriteBackAfterStep() {
  for (size_t i = 0; i < colliders_.size(); ++i) {
    Collider& c = *colliders_[i];
    if (!c.body_ || !c.inWorld_ || c.body_->builtKinematic_) continue;
    btRigidBody* rb = btRigidBody::upcast(c.btObject_.get());
    // A sleeping body has not moved, and skipping it leaves its transform's version alone.
    if (!rb->isActive()) continue;
    const btTransform& tr = rb->getWorldTransform();
    const Vec3 p = ToVec(tr.getOrigin());
    const Quat q = ToQuat(tr.getRotation());
    if (!Finite(p) || !Finite(q)) {
      RemoveFromBullet(c);
      Reject(c, "the simulation drove its pose to a non-finite value");
      contacts_.EndPairsOf(c);
      continue;
    }
    c.shapePosition_ = p;
    c.shapeRotation_ = q;
    Transform& t = c.transform();
    // The reverse of PlaceFromTransform: a shape at (10, 2, 0) with offset (0, 1, 0), scale 2 and
    // no rotation puts the object back at (10, 0, 0).
    t.SetPositionAndRotation(p - q * (c.ShapeOffset() * c.builtScale_), q);
    c.syncedVersion_ = t.version();
    QueryBoundsMoved(c);  // the step has updated its broadphase bounds
  }
}

void PhysicsWorld::FixedStep(World& world) {
  const float dt = world.time().fixedDeltaTime();
  stepping_ = true;
  SyncBeforeStep();
  // One fixed step of exactly dt (the engine owns the fixed-step clock).
  dynamics_->stepSimulation(dt, 0, dt);
  WriteBackAfterStep();
  contacts_.Collect(bt_->dispatcher);
  stepping_ = false;
  // Handlers run last, after stepping_ is cleared and the transforms are written back, so they see
  // the finished step.
  contacts_.Deliver();
}

void PhysicsWorld::AfterLateUpdate(World&) {
  if (debugDraw_) CollectDebugLines();
}

void PhysicsWorld::SetDebugDraw(bool on) {
  debugDraw_ = on;
  // Collection stops with the flag, so the last outlines would otherwise stay in the list.
  if (!on) debugLines_.clear();
}

// --- Terrains -----------------------------------------------------------------------------------

void PhysicsWorld::AddTerrain(TerrainCollider& t) {
  // A terrain is listed once however often it is added; the list does not own it.
  if (std::find(terrains_.begin(), terrains_.end(), &t) == terrains_.end()) terrains_.push_back(&t);
}

void PhysicsWorld::RemoveTerrain(TerrainCollider& t) { std::erase(terrains_, &t); }

}  // namespace tf
