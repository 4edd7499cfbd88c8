/*
 * Turns Bullet's contact manifolds into enter, stay and exit calls on components. Collect compares
 * the manifolds with the pairs remembered in pairs_ and queues events; Deliver then plays the
 * queue, so handlers run after the manifolds have been read. Pairs cut short take another way:
 * EndPairsOf calls the exit handlers at once, while EndPair parks the exit until the next Collect.
 * Handlers may destroy colliders or end pairs, so handles are resolved again before the second
 * side is told.
 */
#include "engine/physics/contact_tracker.h"

#include <btBulletDynamicsCommon.h>

#include <iterator>

#include "engine/core/game_object.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace tf {

using namespace physics_detail;

namespace {
// Manifold points closer than this count as touching (resting bodies hover around zero).
constexpr float kTouchDistance = 0.01f;

}  // namespace

// A non-kinematic body answers with the speed it had as the step began, since contacts are read
// after the solver has changed it and the current speed would hide the impact. Controllers report
// their last move, other colliders the body they hang on, or zero.
Vec3 ContactTracker::VelocityOf(const Collider& c) {
  if (c.body_ && !c.body_->builtKinematic_) return c.stepVelocity_;
  if (c.IsActiveAndEnabled() && c.Type().IsA(CharacterController::StaticType()))
    return static_cast<const CharacterController&>(c).velocity();
  if (Rigidbody* rb = c.attachedRigidbody()) return rb->velocity();
  return Vec3(0);
}

ContactTracker::ContactTracker() {
  events_.reserve(256);
  deferred_.reserve(16);
}

// Sorting the ids makes the key the same whichever way round the pair comes: ids 7 and 3 give 3 in
// the high half and 7 in the low half in both orders.
uint64_t ContactTracker::KeyOf(const Collider& a, const Collider& b) {
  const uint64_t lo = std::min(a.id_, b.id_), hi = std::max(a.id_, b.id_);
  return lo << 32 | hi;
}

void ContactTracker::Collect(btDispatcher& dispatcher) {
  // A pair whose seenStep equals this number was met in this step, which is how the last loop
  // tells live pairs from ended ones.
  ++step_;
  // Exits of pairs ignored since the last step go first.
  for (Event& e : deferred_) events_.push_back(std::move(e));
  deferred_.clear();

  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    auto* c0 = static_cast<Collider*>(m->getBody0()->getUserPointer());
    auto* c1 = static_cast<Collider*>(m->getBody1()->getUserPointer());
    if (!c0 || !c1) continue;
    // Order the pair by id; `flip` when body 1 of the manifold is side a.
    const bool flip = c1->id_ < c0->id_;
    Collider* a = flip ? c1 : c0;
    Collider* b = flip ? c0 : c1;
    Contacts contacts;
    for (int p = 0; p < points && contacts.count < 4; ++p) {
      const btManifoldPoint& pt = m->getContactPoint(p);
      if (pt.getDistance() > kTouchDistance) continue;
      // Bullet's normal is on body 1 and points at body 0.
      const Vec3 normalAtA = flip ? -ToVec(pt.m_normalWorldOnB) : ToVec(pt.m_normalWorldOnB);
      // Whichever way the manifold is ordered, the stored point lies on side b's surface, matching
      // the normal that points from b to a.
      const Vec3 point = ToVec(flip ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB());
      contacts.points[static_cast<size_t>(contacts.count++)] = {point, normalAtA, pt.getDistance()};
    }
    if (contacts.count == 0) continue;
    const bool trigger = a->builtTrigger_ || b->builtTrigger_;
    if (!trigger) contacts.relativeVelocity = VelocityOf(*b) - VelocityOf(*a);
    const uint64_t key = KeyOf(*a, *b);
    bool isNew = false;
    auto it = FindOrAddPair(key, isNew);
    Pair& pair = it->second;
    Kind kind = Kind::Stay;
    if (isNew) {
      pair.a = a;
      pair.b = b;
      pair.trigger = trigger;
      kind = Kind::Enter;
    } else if (pair.seenStep == step_) {
      continue;  // one report per pair and step
    } else if (pair.trigger != trigger) {
      // The pair changed kind (a collider became solid or a trigger): end the old contact.
      events_.push_back({Kind::Exit, pair.trigger, key, pair.a, pair.b, {}});
      pair.trigger = trigger;
      kind = Kind::Enter;
    }
    pair.seenStep = step_;
    events_.push_back({kind, trigger, key, Ref<Collider>(a), Ref<Collider>(b), contacts});
  }
  // Pairs not touching any more.
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->second.seenStep != step_) {
      // The handles are copied into the event before RemovePair blanks the pair.
      events_.push_back({Kind::Exit, it->second.trigger, it->first, it->second.a, it->second.b, {}});
      it = RemovePair(it);
    } else {
      ++it;
    }
  }
}

void ContactTracker::Fill(Collision& out, Collider& other, const Contacts& c, bool flip) {
  out.collider = &other;
  out.gameObject = &other.gameObject();
  out.rigidbody = other.attachedRigidbody();
  // Stored as b's velocity minus a's. If a rests and b falls at (0,-5,0), a is told (0,-5,0) and
  // b, with flip set, (0,5,0).
  out.relativeVelocity = flip ? -c.relativeVelocity : c.relativeVelocity;
  out.contactCount = c.count;
  for (int i = 0; i < c.count; ++i) {
    ContactPoint p = c.points[static_cast<size_t>(i)];
    if (flip) p.normal = -p.normal;
    out.contacts[static_cast<size_t>(i)] = p;
  }
}

void ContactTracker::Dispatch(Collider& receiver, Collider& other, Kind kind, bool trigger, const Collision* collision) {
  // The collider's own object hears it, and so does the object of its rigid body.
  GameObject* targets[2] = {&receiver.gameObject(), nullptr};
  if (Rigidbody* rb = receiver.attachedRigidbody(); rb && &rb->gameObject() != targets[0]) targets[1] = &rb->gameObject();
  for (GameObject* obj : targets) {
    if (!obj) continue;
    const std::vector<Component*>& comps = obj->components();
    // The size is read again on each turn, and the object's state checked again, because a handler
    // may add components, switch the object off or destroy it halfway through.
    for (size_t i = 0; i < comps.size(); ++i) {
      if (!obj->activeInHierarchy() || obj->IsDestroyRequested()) break;
      Component* c = comps[i];
      if (c->IsDestroyRequested()) continue;
      if (trigger) {
        switch (kind) {
          case Kind::Enter: c->OnTriggerEnter(other); break;
          case Kind::Stay: c->OnTriggerStay(other); break;
          case Kind::Exit: c->OnTriggerExit(other); break;
        }
      } else {
        switch (kind) {
          case Kind::Enter: c->OnCollisionEnter(*collision); break;
          case Kind::Stay: c->OnCollisionStay(*collision); break;
          case Kind::Exit: c->OnCollisionExit(*collision); break;
        }
      }
    }
  }
}

void ContactTracker::Deliver() {
  delivering_ = true;
  Collision forA, forB;
  for (size_t i = 0; i < events_.size(); ++i) {
    const Event& e = events_[i];
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    if (!a || !b) continue;
    // A pair that ended meanwhile (a collider left, a pair was ignored) reports no more.
    if (e.kind != Kind::Exit && !pairs_.contains(e.key)) continue;
    if (!e.trigger) {
      Fill(forA, *b, e.contacts, false);
      Fill(forB, *a, e.contacts, true);
    }
    Dispatch(*a, *b, e.kind, e.trigger, &forA);
    // The first side's handlers may have destroyed either collider or ended the pair, so both are
    // looked up again before the second side hears of it.
    if (!(b = e.b.Get()) || !(a = e.a.Get())) continue;
    if (e.kind != Kind::Exit && !pairs_.contains(e.key)) continue;
    Dispatch(*b, *a, e.kind, e.trigger, &forB);
  }
  events_.clear();
  delivering_ = false;
}

void ContactTracker::EndPairsOf(Collider& c) {
  scratchKeys_.clear();
  // Pairs with a handle that no longer resolves are swept up too; they leave the map, but their
  // exits are skipped below because one side is gone.
  for (const auto& [key, pair] : pairs_)
    if (pair.a.Get() == &c || pair.b.Get() == &c || !pair.a || !pair.b) scratchKeys_.push_back(key);
  if (scratchKeys_.empty()) return;
  // Taken out of the map first, so handlers that end more pairs see a consistent state. Handlers
  // may end pairs themselves: their list goes after this one's, which is read by index.
  const size_t first = ended_.size();
  // scratchKeys_ is used up here, before any handler runs, so a nested call may overwrite it.
  for (uint64_t key : scratchKeys_) {
    auto it = pairs_.find(key);
    ended_.push_back(std::move(it->second));
    RemovePair(it);
  }
  const size_t last = ended_.size();
  Collision col;
  for (size_t i = first; i < last; ++i) {
    const bool trigger = ended_[i].trigger;
    Collider* a = ended_[i].a.Get();
    Collider* b = ended_[i].b.Get();
    if (!a || !b) continue;
    if (!trigger) Fill(col, *b, {}, false);
    Dispatch(*a, *b, Kind::Exit, trigger, &col);
    if (!(a = ended_[i].a.Get()) || !(b = ended_[i].b.Get())) continue;
    if (!trigger) Fill(col, *a, {}, false);
    Dispatch(*b, *a, Kind::Exit, trigger, &col);
  }
  // Only this call's entries are dropped; those below first belong to an outer call that is still
  // reading them.
  ended_.resize(first);
}

// Runs no handler, and does nothing for a pair that is not touching. Taking the pair out of the
// map also silences its queued enter or stay, since Deliver checks the key.
void ContactTracker::EndPair(Collider& a, Collider& b) {
  auto it = pairs_.find(KeyOf(a, b));
  if (it == pairs_.end()) return;
  deferred_.push_back({Kind::Exit, it->second.trigger, it->first, it->second.a, it->second.b, {}});
  RemovePair(it);
}

ContactTracker::PairMap::iterator ContactTracker::FindOrAddPair(uint64_t key, bool& isNew) {
  auto it = pairs_.find(key);
  isNew = it == pairs_.end();
  if (!isNew) return it;
  if (spareNodes_.empty()) return pairs_.try_emplace(key).first;
  // A node outside the map may have its key changed, so an old one is relabelled and inserted
  // without allocating another.
  PairMap::node_type node = std::move(spareNodes_.back());
  spareNodes_.pop_back();
  node.key() = key;
  node.mapped() = Pair{};
  return pairs_.insert(std::move(node)).position;
}

ContactTracker::PairMap::iterator ContactTracker::RemovePair(PairMap::iterator it) {
  // The successor is fetched first because extracting takes the node of `it` out of the map, and
  // the caller's loop could not go on from it.
  auto next = std::next(it);
  PairMap::node_type node = pairs_.extract(it);
  node.mapped() = Pair{};  // the handles let go now, as an erase would
  spareNodes_.push_back(std::move(node));
  return next;
}

}  // namespace tf
