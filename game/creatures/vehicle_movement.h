#pragma once
// Steers a vehicle along its waypoints: it starts on the first one, and each time it comes within
// 0.2 units of the one it is heading for it turns to face the next. The forward motion comes from
// another behaviour on the same object (MyPatrollingAIScript, which keeps a vehicle level); after
// the last waypoint the route is done and nothing is steered or tested any more.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace tf {
class Rigidbody;
}  // namespace tf

namespace tf::game {

class VehicleMovement : public Component {
  TF_COMPONENT(VehicleMovement, Component)
 public:
  /// The route, in driving order.
  std::vector<ObjectRef> wayPoints;
  /// Kept for the scenes that set it; the motion comes from the vehicle's roaming.
  float speed = 4;

  static constexpr float kArrivalDistance = 0.2f;

  static void Describe(ClassBuilder<VehicleMovement>& b);

  void Start() override;
  void Update() override;

  /// Whether waypoints are still to be reached.
  bool driving() const { return begin_; }
  /// The index of the waypoint being approached.
  int32_t step() const { return step_; }
  /// The physics body recorded at start, if any.
  Rigidbody* body() const;

 private:
  void NextDestination();

  bool begin_ = false;
  int32_t step_ = 0;
  bool temp_ = false;
  Ref<Rigidbody> rb_;
};

}  // namespace tf::game
