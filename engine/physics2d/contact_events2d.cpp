/*
 * Turns the solid contacts and trigger overlaps of each step into enter, stay and exit calls.
 * BeginContact notes impact velocities while Box2D steps; afterwards Collect gathers the current
 * pairs, and Merge compares them with the sorted keys kept from before and queues the events.
 * Deliver walks that queue and Dispatch calls the two sides, lower id first. EndPairsOf can be
 * entered from a handler in mid-delivery, so it works on the same queue, cursor and chain of
 * active events.
 */
#include "engine/physics2d/contact_events2d.h"

#include <algorithm>

#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include "engine/core/game_object.h"
#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/physics2d_world.h"
#include "engine/physics2d/rigidbody2d.h"

namespace tf {

namespace {
// The smaller id goes into the upper 32 bits, so a pair has one key whichever way round it comes:
// (7, 3) and (3, 7) both give 0x0000000300000007.
uint64_t Key(uint32_t a, uint32_t b) {
  return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}
uint32_t Low(uint64_t key) { return static_cast<uint32_t>(key >> 32); }
uint32_t High(uint64_t key) { return static_cast<uint32_t>(key); }
bool Involves(uint64_t key, uint32_t id) { return Low(key) == id || High(key) == id; }

Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// A pair is reported only while at least one side can move.
bool Moves(const Rigidbody2D* rb) { return rb && rb->bodyType != RigidbodyType2D::Static; }

Vec2 BodyVelocity(const Collider2D& c) {
  const Rigidbody2D* rb = c.attachedRigidbody();
  return rb ? rb->velocity() : Vec2(0, 0);
}

template <class T>
void SortUnique(std::vector<T>& v) {
  // Merge needs ascending keys without repeats; sorting also brings equal keys together, which
  // std::unique relies on.
  std::sort(v.begin(), v.end(), [](const T& a, const T& b) { return a.key < b.key; });
  v.erase(std::unique(v.begin(), v.end(), [](const T& a, const T& b) { return a.key == b.key; }), v.end());
}

// Box2D's own overlap test counts the polygon skin (two centimetres for a pair of boxes); a
// trigger must fire at the drawn outline, so only circle radii count here.
bool Overlaps(const b2Fixture& a, const b2Fixture& b) {
  b2DistanceInput input;
  input.proxyA.Set(a.GetShape(), 0);
  input.proxyB.Set(b.GetShape(), 0);
  input.transformA = a.GetBody()->GetTransform();
  input.transformB = b.GetBody()->GetTransform();
  // With radii off, b2Distance measures a circle from its centre, so the radii are added back
  // below: circles of radius 0.5 and 0.25 overlap while their centres are less than 0.75 apart,
  // plus a tiny tolerance that lets exactly touching outlines count.
  input.useRadii = false;
  b2SimplexCache cache;
  cache.count = 0;
  b2DistanceOutput out;
  b2Distance(&out, &cache, &input);
  auto radius = [](const b2Fixture& f) { return f.GetType() == b2Shape::e_circle ? f.GetShape()->m_radius : 0.0f; };
  return out.distance < radius(a) + radius(b) + 10.0f * b2_epsilon;
}

// Finds what one trigger fixture overlaps.
class TriggerQuery final : public b2QueryCallback {
 public:
  explicit TriggerQuery(std::vector<uint64_t>& out) : out_(out) {}
  void Run(b2World& world, Collider2D& self, uint32_t selfId, b2Fixture& fixture) {
    self_ = &self;
    selfId_ = selfId;
    fixture_ = &fixture;
    b2AABB box;
    // The tree query only compares bounding boxes and may report fixtures that are merely near, so
    // ReportFixture still tests the real shapes.
    fixture.GetShape()->ComputeAABB(&box, fixture.GetBody()->GetTransform(), 0);
    world.QueryAABB(this, box);
  }
  bool ReportFixture(b2Fixture* other) override {
    Collider2D* oc = ColliderOf(other);
    if (!oc || oc == self_) return true;
    const Rigidbody2D* ra = self_->attachedRigidbody();
    const Rigidbody2D* rb = oc->attachedRigidbody();
    if (!Moves(ra) && !Moves(rb)) return true;
    if (ra && ra == rb) return true;  // parts of one body never meet
    const uint32_t otherId = oc->id();
    // Solid colliders run no query of their own, so the id test applies to sensors alone; between
    // triggers 4 and 9 only the query of 4 adds the pair.
    if (other->IsSensor() && otherId < selfId_) return true;  // that trigger's own query reports it
    if (!Overlaps(*fixture_, *other)) return true;
    out_.push_back(Key(selfId_, otherId));
    return true;
  }

 private:
  std::vector<uint64_t>& out_;
  Collider2D* self_ = nullptr;
  uint32_t selfId_ = 0;
  b2Fixture* fixture_ = nullptr;
};
}  // namespace

bool ContactEvents2D::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  if (a->IsSensor() || b->IsSensor()) return false;
  return b2ContactFilter::ShouldCollide(a, b);
}

void ContactEvents2D::BeginContact(b2Contact* contact) {
  const Collider2D* a = ColliderOf(contact->GetFixtureA());
  const Collider2D* b = ColliderOf(contact->GetFixtureB());
  if (!a || !b) return;
  const Vec2 va = FromB2(contact->GetFixtureA()->GetBody()->GetLinearVelocity());
  const Vec2 vb = FromB2(contact->GetFixtureB()->GetBody()->GetLinearVelocity());
  // Stored as higher id minus lower id, whichever fixture Box2D calls A: with id 2 moving at (3,
  // 0) and id 5 at rest the entry is (-3, 0).
  impacts_.push_back({Key(a->id_, b->id_), a->id_ < b->id_ ? vb - va : va - vb});
}

void ContactEvents2D::Collect(b2World& world, const std::vector<Collider2D*>& colliders) {
  // FindCollisionPairs looks impacts up by binary search, so this sort has to come first.
  std::sort(impacts_.begin(), impacts_.end(), [](const Impact& x, const Impact& y) { return x.key < y.key; });
  FindTriggerPairs(world, colliders);
  FindCollisionPairs(world);
  Merge(Kind::Trigger, triggerPairs_, currentTriggers_);
  Merge(Kind::Collision, collisionPairs_, currentCollisions_);
}

void ContactEvents2D::FindTriggerPairs(b2World& world, const std::vector<Collider2D*>& colliders) {
  foundKeys_.clear();
  TriggerQuery query(foundKeys_);
  for (Collider2D* c : colliders)
    for (b2Fixture* f : c->fixtures_)
      if (f->IsSensor() && f->GetBody()->IsEnabled()) query.Run(world, *c, c->id_, *f);
  std::sort(foundKeys_.begin(), foundKeys_.end());
  foundKeys_.erase(std::unique(foundKeys_.begin(), foundKeys_.end()), foundKeys_.end());
  currentTriggers_.clear();
  for (uint64_t key : foundKeys_) currentTriggers_.push_back({key, PairData{}});
}

void ContactEvents2D::FindCollisionPairs(b2World& world) {
  currentCollisions_.clear();
  for (b2Contact* k = world.GetContactList(); k; k = k->GetNext()) {
    if (!k->IsTouching()) continue;
    const Collider2D* a = ColliderOf(k->GetFixtureA());
    const Collider2D* b = ColliderOf(k->GetFixtureB());
    if (!a || !b) continue;
    const bool aLow = a->id_ < b->id_;
    Current cur{Key(a->id_, b->id_), PairData{}};
    b2WorldManifold wm;
    k->GetWorldManifold(&wm);
    // Box2D's normal runs from fixture A to B; it is turned when A has the higher id.
    const Vec2 normal = aLow ? FromB2(wm.normal) : -FromB2(wm.normal);
    cur.data.count = std::min(k->GetManifold()->pointCount, 2);
    for (int i = 0; i < cur.data.count; ++i) cur.data.points[i] = {FromB2(wm.points[i]), normal, wm.separations[i]};
    auto it = std::lower_bound(impacts_.begin(), impacts_.end(), cur.key,
                               [](const Impact& x, uint64_t key) { return x.key < key; });
    if (it != impacts_.end() && it->key == cur.key) {
      // The solver has already changed the body velocities by now, so a contact begun in this step
      // uses the recorded impact; an older one has no record and takes the current velocities.
      cur.data.relativeVelocity = it->relativeVelocity;
    } else {
      const Vec2 va = FromB2(k->GetFixtureA()->GetBody()->GetLinearVelocity());
      const Vec2 vb = FromB2(k->GetFixtureB()->GetBody()->GetLinearVelocity());
      cur.data.relativeVelocity = aLow ? vb - va : va - vb;
    }
    currentCollisions_.push_back(cur);
  }
  // Two colliders can share several contacts; one of them stands for the pair.
  SortUnique(currentCollisions_);
}

ContactEvents2D::PairData ContactEvents2D::ExitData(uint64_t key) const {
  PairData d;
  const Collider2D* lo = physics_.ColliderById(Low(key));
  const Collider2D* hi = physics_.ColliderById(High(key));
  if (lo && hi) d.relativeVelocity = BodyVelocity(*hi) - BodyVelocity(*lo);
  return d;
}

// Walks both sorted lists at once. With keys 3 and 5 from before and 5 and 8 now, it queues Exit
// 3, Stay 5 and Enter 8, and keeps 5 and 8 for the next step.
void ContactEvents2D::Merge(Kind kind, std::vector<uint64_t>& pairs, std::vector<Current>& current) {
  nextPairs_.clear();
  size_t i = 0, j = 0;
  while (i < pairs.size() || j < current.size()) {
    if (j == current.size() || (i < pairs.size() && pairs[i] < current[j].key)) {
      queue_.push_back({pairs[i], kind, Phase::Exit, ExitData(pairs[i])});
      ++i;
    } else if (i == pairs.size() || current[j].key < pairs[i]) {
      queue_.push_back({current[j].key, kind, Phase::Enter, current[j].data});
      nextPairs_.push_back(current[j].key);
      ++j;
    } else {
      queue_.push_back({current[j].key, kind, Phase::Stay, current[j].data});
      nextPairs_.push_back(current[j].key);
      ++i;
      ++j;
    }
  }
  pairs.swap(nextPairs_);
}

void ContactEvents2D::Deliver() {
  delivering_ = true;
  for (cursor_ = 0; cursor_ < queue_.size(); ++cursor_) {
    const Event e = queue_[cursor_];  // a copy: handlers may mark later entries
    if (e.phase != Phase::None) Dispatch(e);
  }
  queue_.clear();
  cursor_ = 0;
  delivering_ = false;
}

// Must run while the id still resolves, since Dispatch drops an event when either collider is not
// found. All keys are taken out before the first handler runs, so a nested call for the other
// collider does not find the same pairs again.
void ContactEvents2D::EndPairsOf(uint32_t id) {
  std::vector<std::pair<uint64_t, Kind>> exits;
  auto take = [&](std::vector<uint64_t>& pairs, Kind kind) {
    std::erase_if(pairs, [&](uint64_t key) {
      if (!Involves(key, id)) return false;
      exits.push_back({key, kind});
      return true;
    });
  };
  take(triggerPairs_, Kind::Trigger);
  take(collisionPairs_, Kind::Collision);
  if (delivering_) {
    // Events of this step not yet delivered: an unannounced pair ends silently, a pending exit
    // goes out now while the collider is still alive.
    for (size_t i = cursor_ + 1; i < queue_.size(); ++i) {
      Event& e = queue_[i];
      if (e.phase == Phase::None || !Involves(e.key, id)) continue;
      // Merge has already listed a pair with a pending Enter as live, so `take` put it into
      // `exits` and it is removed again here. A pending Exit has left the live lists and is added;
      // a pending Stay is just cancelled, its pair being in `exits` already.
      if (e.phase == Phase::Enter) std::erase(exits, std::pair<uint64_t, Kind>{e.key, e.kind});
      else if (e.phase == Phase::Exit) exits.push_back({e.key, e.kind});
      e.phase = Phase::None;
    }
  }
  for (const auto& [key, kind] : exits) {
    // Only the higher side can be waiting, because Dispatch calls the lower one first and sets
    // highStarted before the second call.
    Event e{key, kind, Phase::Exit, ExitData(key)};
    // A side that has not heard this pair's enter yet hears no exit either.
    for (const Active* a = active_; a; a = a->outer)
      if (a->key == key && a->phase == Phase::Enter && !a->highStarted) e.skip |= 2;
    Dispatch(e);
  }
}

void ContactEvents2D::Dispatch(const Event& e) {
  Collider2D* lo = physics_.ColliderById(Low(e.key));
  Collider2D* hi = physics_.ColliderById(High(e.key));
  if (!lo || !hi) return;
  // The chain lives on the call stack: a nested Dispatch links to the one around it and unlinks
  // before returning.
  Active me{e.key, e.phase, false, active_};
  active_ = &me;
  if (!(e.skip & 1)) SendTo(*lo, *hi, e, true);
  me.highStarted = true;
  // The first side's handlers may have taken a collider out of the world, so both pointers are
  // looked up afresh.
  lo = physics_.ColliderById(Low(e.key));
  hi = physics_.ColliderById(High(e.key));
  if (lo && hi && !(e.skip & 2)) SendTo(*hi, *lo, e, false);
  active_ = me.outer;
}

void ContactEvents2D::SendTo(Collider2D& self, Collider2D& other, const Event& e, bool selfIsLow) {
  const uint32_t selfId = self.id_, otherId = other.id_;
  // The collider's object hears it, and so does its body's object when that is another one.
  GameObject* targets[2] = {&self.gameObject(), nullptr};
  if (Rigidbody2D* rb = self.attachedRigidbody(); rb && &rb->gameObject() != targets[0]) targets[1] = &rb->gameObject();

  Collision2D collision;
  if (e.kind == Kind::Collision) {
    collision.collider = &other;
    collision.otherCollider = &self;
    collision.gameObject = &other.gameObject();
    collision.rigidbody = other.attachedRigidbody();
    // The receiver is given other minus self: the lower side gets the stored value, the higher
    // side its negative, so (-3, 0) becomes (3, 0).
    collision.relativeVelocity = selfIsLow ? e.data.relativeVelocity : -e.data.relativeVelocity;
    collision.contactCount = e.data.count;
    for (int i = 0; i < e.data.count; ++i) {
      collision.contacts[i] = e.data.points[i];
      // Stored normals point from the low id to the high one; the receiver's point at it.
      if (selfIsLow) collision.contacts[i].normal = -collision.contacts[i].normal;
    }
  }
  for (GameObject* o : targets) {
    if (!o || !o->activeInHierarchy() || o->IsDestroyRequested()) continue;
    const std::vector<Component*>& components = o->components();
    // Indexing and rereading the size keeps the loop valid when a handler adds a component and the
    // vector grows.
    for (size_t i = 0; i < components.size(); ++i) {
      Component* c = components[i];
      if (c->IsDestroyRequested()) continue;
      switch (e.phase) {
        case Phase::Enter:
          if (e.kind == Kind::Trigger) c->OnTriggerEnter2D(other);
          else c->OnCollisionEnter2D(collision);
          break;
        case Phase::Stay:
          if (e.kind == Kind::Trigger) c->OnTriggerStay2D(other);
          else c->OnCollisionStay2D(collision);
          break;
        case Phase::Exit:
          if (e.kind == Kind::Trigger) c->OnTriggerExit2D(other);
          else c->OnCollisionExit2D(collision);
          break;
        case Phase::None: return;
      }
      // A handler may have taken either collider out of the world (its id reads 0 then; the
      // memory of a removed component lasts until the end of the frame, ids are never reused).
      if (self.id_ != selfId || other.id_ != otherId) return;
    }
  }
}

}  // namespace tf
