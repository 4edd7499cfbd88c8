/*
 * Builds the objects the 2D physics tests act on and records what they hear. Box and Circle make
 * an object, place it, add an optional body and then the collider, leaving the test to step the
 * world. From there EventJournal2D turns callbacks into "Event:Other" strings, which tests read
 * from the component or from a mirror that outlives it.
 */
#include "tests/engine/physics2d/physics2d_fixture.h"

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"

namespace tf::test {

TF_REGISTER_COMPONENT(EventJournal2D);

void EventJournal2D::OnTriggerEnter2D(Collider2D& other) {
  Note("TriggerEnter", other);
  // Runs after Note because a handler may destroy `other`, whose name Note reads.
  if (onTriggerEnter) onTriggerEnter(*this, other);
}

void EventJournal2D::Note(const char* what, Collider2D& other) {
  events.push_back(std::string(what) + ":" + other.gameObject().name());
  if (mirror) mirror->push_back(events.back());
}

void EventJournal2D::NoteCollision(const char* what, const Collision2D& c) {
  events.push_back(std::string(what) + ":" + c.gameObject->name());
  if (mirror) mirror->push_back(events.back());
  // Trigger events add nothing here, so indexes match `events` only while no trigger was heard.
  collisions.push_back(c);
}

int EventJournal2D::Count(const std::string& prefix) const {
  int n = 0;
  for (const std::string& e : events)
    if (e.rfind(prefix, 0) == 0) ++n;
  return n;
}

std::vector<std::string> EventJournal2D::Compact() const {
  std::vector<std::string> out;
  // Enter, Stay, Stay gives j - i of 1, then 2, so the output is Enter, "Stay x2".
  for (size_t i = 0; i < events.size();) {
    size_t j = i;
    while (j < events.size() && events[j] == events[i]) ++j;
    out.push_back(j - i == 1 ? events[i] : events[i] + " x" + std::to_string(j - i));
    i = j;
  }
  return out;
}

GameObject* Physics2DTest::Box(const std::string& name, Vec2 pos, Vec2 size, bool trigger,
                               std::optional<RigidbodyType2D> type) {
  GameObject* o = Make(name);
  o->transform().SetPosition(Vec3(pos, 0));
  if (type) AddBody(o, *type);
  // The collider joins with default fields; the world picks up the changes before the next step.
  auto* box = o->AddComponent<BoxCollider2D>();
  box->size = size;
  box->isTrigger = trigger;
  return o;
}

GameObject* Physics2DTest::Circle(const std::string& name, Vec2 pos, float radius, bool trigger,
                                  std::optional<RigidbodyType2D> type) {
  GameObject* o = Make(name);
  o->transform().SetPosition(Vec3(pos, 0));
  if (type) AddBody(o, *type);
  auto* circle = o->AddComponent<CircleCollider2D>();
  circle->radius = radius;
  circle->isTrigger = trigger;
  return o;
}

Rigidbody2D* Physics2DTest::AddBody(GameObject* o, RigidbodyType2D type) {
  auto* rb = o->AddComponent<Rigidbody2D>();
  rb->bodyType = type;
  // A dynamic body would otherwise fall away from where the test placed it.
  rb->gravityScale = 0;
  return rb;
}

}  // namespace tf::test
