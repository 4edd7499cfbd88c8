#pragma once
// Tracks which pairs of 2D colliders touch or overlap and turns changes into enter/stay/exit
// calls on the components of both objects. Solid contacts come from Box2D (collected in its
// listener during the step); trigger overlaps are tested here after the step, so kinematic and
// static bodies meet triggers too. Nothing here changes the Box2D world from inside a callback.

#include <array>
#include <cstdint>
#include <vector>

#include <box2d/b2_world_callbacks.h>

#include "engine/physics2d/collision2d.h"

class b2World;
class b2Contact;
class b2Fixture;

namespace tf {

class Collider2D;
class Physics2DWorld;

class ContactEvents2D final : public b2ContactListener, public b2ContactFilter {
 public:
  explicit ContactEvents2D(Physics2DWorld& physics) : physics_(physics) {}

  /// Forgets the impacts of the previous step.
  void BeginStep() { impacts_.clear(); }
  /// After the step: finds the current pairs and queues the events of what changed.
  void Collect(b2World& world, const std::vector<Collider2D*>& colliders);
  /// Calls the queued events; handlers may disable or destroy colliders meanwhile.
  void Deliver();
  /// Ends every pair of a collider leaving the world, calling the exits now (it is still alive).
  void EndPairsOf(uint32_t colliderId);
  /// Pairs tracked now (trigger and solid).
  size_t PairCount() const { return triggerPairs_.size() + collisionPairs_.size(); }

  // b2ContactFilter: triggers are tested by Collect, so Box2D makes no sensor contacts.
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
  // b2ContactListener: records the velocity at the moment of impact, before the solver.
  void BeginContact(b2Contact* contact) override;

 private:
  enum class Kind : uint8_t { Trigger, Collision };
  enum class Phase : uint8_t { None, Enter, Stay, Exit };
  struct PairData {
    Vec2 relativeVelocity{0, 0};  // velocity of the higher id minus the lower id
    int count = 0;
    std::array<ContactPoint2D, 2> points{};  // normals from the lower id towards the higher
  };
  struct Current {
    uint64_t key;
    PairData data;
  };
  struct Event {
    uint64_t key;
    Kind kind;
    Phase phase;
    PairData data;
    uint8_t skip = 0;  // 1: not to the lower id's side, 2: not to the higher one's
  };
  // An event being delivered now; handlers may nest further deliveries inside it.
  struct Active {
    uint64_t key;
    Phase phase;
    bool highStarted;
    const Active* outer;
  };
  struct Impact {
    uint64_t key;
    Vec2 relativeVelocity;
  };

  void FindTriggerPairs(b2World& world, const std::vector<Collider2D*>& colliders);
  void FindCollisionPairs(b2World& world);
  void Merge(Kind kind, std::vector<uint64_t>& pairs, std::vector<Current>& current);
  void Dispatch(const Event& e);
  void SendTo(Collider2D& self, Collider2D& other, const Event& e, bool selfIsLow);
  PairData ExitData(uint64_t key) const;

  Physics2DWorld& physics_;
  std::vector<uint64_t> triggerPairs_, collisionPairs_;  // sorted keys of live pairs
  std::vector<Current> currentTriggers_, currentCollisions_;
  std::vector<uint64_t> nextPairs_, foundKeys_;
  std::vector<Event> queue_;
  std::vector<Impact> impacts_;
  size_t cursor_ = 0;
  bool delivering_ = false;
  const Active* active_ = nullptr;
};

}  // namespace tf
