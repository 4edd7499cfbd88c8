#pragma once
// A world fixture for 2D physics tests: builders for sprites, bodies and colliders, and a
// component that journals every 2D contact and trigger event it receives.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/physics2d/box_collider2d.h"
#include "engine/physics2d/circle_collider2d.h"
#include "engine/physics2d/collision2d.h"
#include "engine/physics2d/physics2d_world.h"
#include "engine/physics2d/polygon_collider2d.h"
#include "engine/physics2d/rigidbody2d.h"
#include "tests/support/world_fixture.h"

namespace tf::test {

/// Journals 2D events as "TriggerEnter:Other", "CollisionStay:Other"...
class EventJournal2D : public Component {
  TF_COMPONENT(EventJournal2D, Component)
 public:
  std::vector<std::string> events;
  std::vector<Collision2D> collisions;  // one per collision event, in order
  /// Also receives every entry (outlives the component, for objects destroyed in a test).
  std::vector<std::string>* mirror = nullptr;
  /// Runs inside OnTriggerEnter2D (after journaling).
  std::function<void(EventJournal2D&, Collider2D&)> onTriggerEnter;

  void OnTriggerEnter2D(Collider2D& other) override;
  void OnTriggerStay2D(Collider2D& other) override { Note("TriggerStay", other); }
  void OnTriggerExit2D(Collider2D& other) override { Note("TriggerExit", other); }
  void OnCollisionEnter2D(const Collision2D& c) override { NoteCollision("CollisionEnter", c); }
  void OnCollisionStay2D(const Collision2D& c) override { NoteCollision("CollisionStay", c); }
  void OnCollisionExit2D(const Collision2D& c) override { NoteCollision("CollisionExit", c); }

  /// Number of events starting with `prefix`.
  int Count(const std::string& prefix) const;
  /// The events with runs of identical entries collapsed ("TriggerStay:B x3").
  std::vector<std::string> Compact() const;

 private:
  void Note(const char* what, Collider2D& other);
  void NoteCollision(const char* what, const Collision2D& c);
};

class Physics2DTest : public WorldFixture {
 public:
  /// The world goes before the test's own members (journal mirrors) do.
  void TearDown() override { world_.reset(); }
  Physics2DWorld& physics() { return Physics2DWorld::Of(world()); }

  /// An object at `pos` with a box collider and optionally a body of `type`.
  GameObject* Box(const std::string& name, Vec2 pos, Vec2 size, bool trigger,
                  std::optional<RigidbodyType2D> type = std::nullopt);
  GameObject* Circle(const std::string& name, Vec2 pos, float radius, bool trigger,
                     std::optional<RigidbodyType2D> type = std::nullopt);
  /// Adds a body of `type` with gravity off.
  Rigidbody2D* AddBody(GameObject* o, RigidbodyType2D type);
  EventJournal2D* Journal(GameObject* o) { return o->AddComponent<EventJournal2D>(); }
  static void MoveTo(GameObject* o, Vec2 p) { o->transform().SetPosition(Vec3(p.x, p.y, o->transform().position().z)); }
};

}  // namespace tf::test
