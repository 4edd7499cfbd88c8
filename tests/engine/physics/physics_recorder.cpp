/*
 * Turns trigger and collision callbacks into lines of text, the event followed by the other
 * object's name, gathered in one list. Collision callbacks also keep the event itself, and the
 * trigger-enter hook runs after its line is written.
 */
#include "tests/engine/physics/physics_recorder.h"

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

namespace tf::test {

TF_REGISTER_COMPONENT(PhysicsRecorder);

void PhysicsRecorder::Add(const std::string& what, Collider& other) {
  // A set `sink` replaces `events` entirely, so the folding below compares against the sink's last
  // entry, whoever wrote it.
  std::vector<std::string>& out = sink ? *sink : events;
  const std::string entry = what + " " + other.gameObject().name();
  // Stay events repeat every step; one entry stands for the run.
  if (what.back() == '*' && !out.empty() && out.back() == entry) return;
  out.push_back(entry);
}

void PhysicsRecorder::OnTriggerEnter(Collider& other) {
  Add("TriggerEnter", other);
  if (onTriggerEnter) onTriggerEnter(other);
}

void PhysicsRecorder::OnCollisionEnter(const Collision& c) {
  collisions.push_back(c);
  Add("CollisionEnter", *c.collider);
}
void PhysicsRecorder::OnCollisionStay(const Collision& c) {
  collisions.push_back(c);
  Add("CollisionStay*", *c.collider);
}
void PhysicsRecorder::OnCollisionExit(const Collision& c) {
  collisions.push_back(c);
  Add("CollisionExit", *c.collider);
}

std::string Join(const std::vector<std::string>& v) {
  std::string out;
  for (const std::string& s : v) out += (out.empty() ? "" : " | ") + s;
  return out;
}

}  // namespace tf::test
