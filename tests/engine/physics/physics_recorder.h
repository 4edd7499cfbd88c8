#pragma once
// A component that writes the physics events it receives into a list ("TriggerEnter Other"),
// folding runs of stay events into one "...Stay* Other" entry so sequences read as a story.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/physics/physics_types.h"
#include "tests/support/world_fixture.h"

namespace tf::test {

class PhysicsRecorder : public Component {
  TF_COMPONENT(PhysicsRecorder, Component)
 public:
  std::vector<std::string> events;
  /// When set, entries go here instead (outlives the recorder's object).
  std::vector<std::string>* sink = nullptr;
  std::vector<Collision> collisions;  // every collision event, in order
  std::vector<ControllerColliderHit> hits;
  /// Runs inside OnTriggerEnter (to act from within a callback).
  std::function<void(Collider&)> onTriggerEnter;

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override { Add("TriggerStay*", other); }
  void OnTriggerExit(Collider& other) override { Add("TriggerExit", other); }
  void OnCollisionEnter(const Collision& c) override;
  void OnCollisionStay(const Collision& c) override;
  void OnCollisionExit(const Collision& c) override;
  void OnControllerColliderHit(const ControllerColliderHit& hit) override { hits.push_back(hit); }

 private:
  void Add(const std::string& what, Collider& other);
};

/// "a | b | c" for failure messages.
std::string Join(const std::vector<std::string>& v);

}  // namespace tf::test
