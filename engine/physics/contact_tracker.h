#pragma once
// Which collider pairs touch, step to step, and the enter/stay/exit events that follow. Contacts are
// read from Bullet after the step and delivered after that, never from inside Bullet.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.h"
#include "engine/physics/physics_types.h"

class btDispatcher;

namespace tf {

class Collider;

class ContactTracker {
 public:
  ContactTracker();
  /// Reads the touching pairs after a step and queues their events.
  void Collect(btDispatcher& dispatcher);
  /// Delivers the queued events to the components of both objects.
  void Deliver();
  /// Ends every pair of `c` now (it leaves the simulation while it still exists): exits are
  /// delivered at once to the sides whose objects are active and not being destroyed.
  void EndPairsOf(Collider& c);
  /// Ends one pair (the pair is being ignored); its exit comes with the next step's events.
  void EndPair(Collider& a, Collider& b);
  /// Pairs touching now.
  size_t pairCount() const { return pairs_.size(); }

 private:
  enum class Kind : uint8_t { Enter, Stay, Exit };
  struct Contacts {
    int count = 0;
    std::array<ContactPoint, 4> points{};  // normals point at the lower-id side `a`
    Vec3 relativeVelocity{0};              // of b relative to a
  };
  struct Pair {
    Ref<Collider> a, b;
    uint32_t seenStep = 0;
    bool trigger = false;
  };
  struct Event {
    Kind kind;
    bool trigger;
    uint64_t key;
    Ref<Collider> a, b;
    Contacts contacts;
  };
  static Vec3 VelocityOf(const Collider& c);
  static uint64_t KeyOf(const Collider& a, const Collider& b);
  void Dispatch(Collider& receiver, Collider& other, Kind kind, bool trigger, const Collision* collision);
  static void Fill(Collision& out, Collider& other, const Contacts& c, bool flip);

  using PairMap = std::unordered_map<uint64_t, Pair>;
  /// The pair of `key`, made when new (from a kept node: pairs come and go every step).
  PairMap::iterator FindOrAddPair(uint64_t key, bool& isNew);
  /// Takes the pair out and keeps its node for the next one; returns the next pair.
  PairMap::iterator RemovePair(PairMap::iterator it);

  PairMap pairs_;
  std::vector<PairMap::node_type> spareNodes_;
  std::vector<Pair> ended_;  // pairs EndPairsOf is ending; nested calls append after their caller's
  std::vector<Event> events_;
  std::vector<Event> deferred_;  // exits of ignored pairs, delivered with the next step
  std::vector<uint64_t> scratchKeys_;
  uint32_t step_ = 0;
  bool delivering_ = false;
};

}  // namespace tf
