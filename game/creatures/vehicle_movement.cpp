/*
 * Puts the vehicle on its first waypoint, then turns it towards the next one whenever it arrives
 * at the current one. Start aims at waypoint 1, Update measures the distance, and NextDestination
 * advances `step_` and ends the route by clearing `begin_`. After the first placement this code
 * changes the heading, not the position.
 */
#include "game/creatures/vehicle_movement.h"

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"

namespace tf::game {

TF_REGISTER_COMPONENT(VehicleMovement);

void VehicleMovement::Describe(ClassBuilder<VehicleMovement>& b) {
  b.Field("wayPoints", &VehicleMovement::wayPoints).Field("speed", &VehicleMovement::speed);
}

void VehicleMovement::Start() {
  if (!wayPoints.empty()) {
    if (GameObject* first = wayPoints[0].Get()) {
      transform().SetPosition(first->transform().position());
    } else {
      log::Warning("VehicleMovement '" + gameObject().name() + "': waypoint 0 is missing; the vehicle starts where it is");
    }
    step_ = 1;
    begin_ = true;
    if (wayPoints.size() > 1) {
      if (GameObject* next = wayPoints[1].Get()) {
        log::Debug("VehicleMovement '" + gameObject().name() + "': heading for " + next->name());
        transform().LookAt(next->transform().position());  // set off along the route
      }
    }
  }
  rb_ = GetComponent<Rigidbody>();
}

Rigidbody* VehicleMovement::body() const { return rb_.Get(); }

void VehicleMovement::Update() {
  if (!begin_ || step_ >= static_cast<int32_t>(wayPoints.size())) return;
  log::Debug("moving");  // a literal: no allocation per frame, and nothing at all unless captured
  GameObject* target = wayPoints[static_cast<size_t>(step_)].Get();
  if (!target) {
    // A waypoint removed from the scene: skip it rather than stall on it forever.
    NextDestination();
    return;
  }
  const Vec3 offset = target->transform().position() - transform().position();
  // Compares squares to avoid a root: an offset of (0.1, 0, 0.1) gives 0.02, below 0.04, so it has
  // arrived. Height counts too.
  if (glm::dot(offset, offset) < kArrivalDistance * kArrivalDistance && !temp_) {
    temp_ = true;
    NextDestination();
    log::Debug("function");
    temp_ = false;
  }
}

void VehicleMovement::NextDestination() {
  // With 3 waypoints `step_` goes from 1 to 2 and turns the vehicle, then to 3, which ends the
  // route.
  ++step_;
  if (step_ >= static_cast<int32_t>(wayPoints.size())) {
    begin_ = false;  // the route is done
    return;
  }
  // A missing waypoint leaves the heading as it is; the next Update skips it.
  if (GameObject* next = wayPoints[static_cast<size_t>(step_)].Get()) transform().LookAt(next->transform().position());
}

}  // namespace tf::game
