#pragma once
// The third-person camera of the player creature. After everything has moved it turns an orbit
// heading and an aim pitch from the look input, zooms, places itself behind the target, pulls in
// in front of walls and, while the player steers, turns the creature's body to the orbit heading.
// The swimming controller moves along the body's facing, so this camera is what steers.

#include <optional>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/type_info.h"
#include "engine/physics/physics_types.h"

namespace tf::game {

class ARPGcameraC : public Component {
  TF_COMPONENT(ARPGcameraC, Component)
 public:
  /// What the camera follows (the object tagged "Player" when not set at start-up).
  ObjectRef target;
  /// The body turned to the orbit heading; `target` when not set.
  ObjectRef targetBody;
  /// Height of the orbit centre above the target's origin.
  float targetHeight = 1.2f;
  /// Zoom distance from the orbit centre, kept within [minDistance, maxDistance].
  float distance = 4;
  float maxDistance = 6;
  float minDistance = 1;
  /// Heading change per unit of "Mouse X" (times 0.04 per frame).
  float xSpeed = 20;
  /// Aim pitch change per unit of "Mouse Y" (times -0.02 per frame).
  float ySpeed = 120;
  /// Clamp of the aim pitch.
  float yMinLimit = -10;
  float yMaxLimit = 70;
  /// Zoom speed factor for "Mouse ScrollWheel".
  float zoomRate = 80;
  /// Per second: how fast the camera's own heading follows the target's.
  float rotationDampening = 3;
  /// Heading change per unit of "Horizontal" (times 0.1 per frame).
  float TurnSpeed = 30;
  /// Kept for scene data; the placement does not use it.
  float heightDamping = 3;
  /// Pitch of the camera's own rotation.
  float lookAngle = 0;
  /// Units the camera rises along its own up above the line behind the orbit centre. With a
  /// little pitch it sets the creature below the screen's middle, so what lies ahead at the
  /// creature's depth shows above it instead of behind it; 0 keeps the camera on the line.
  float lift = 0;
  /// The aim published to the attack controller: Euler(y - aimAngle, x, 0).
  Quat aim{1, 0, 0, 0};
  /// Degrees by which the aim is raised above the pitch `y`.
  float aimAngle = 8;
  /// While set the body is turned to the heading every frame.
  bool lockOn = false;
  /// Result of the last wall test (empty when the line was clear).
  std::optional<RaycastHit> hit;

  /// Gap kept between the camera and a wall it is pulled in front of.
  static constexpr float kWallGap = 0.28f;

  static void Describe(ClassBuilder<ARPGcameraC>& b);

  void Start() override;
  void LateUpdate() override;

  /// Turns and places the camera behind its target at once, without the heading lag: a quest's
  /// start shows what lies ahead of the player from the first frame.
  void SnapBehindTarget();

  /// Where the camera stands for orbit centre `centre` and rotation `rotation`, before the wall test.
  Vec3 PlacementFor(const Vec3& centre, const Quat& rotation) const;

  /// Folds an angle below -360 or above 360 back by one turn, then clamps it to [min, max].
  static float ClampAngle(float angle, float min, float max);

  /// Orbit heading given to the body and the aim.
  float x() const { return x_; }
  /// Aim pitch before aimAngle is taken off.
  float y() const { return y_; }
  /// Sets the orbit angles directly (a cut scene placing the camera, tests).
  void SetOrbit(float heading, float pitch) {
    x_ = heading;
    y_ = pitch;
  }

 private:
  float x_ = 20;
  float y_ = 0;
  float xRotation_ = 0;  // the body's own pitch, kept when it is turned
};

}  // namespace tf::game
