#pragma once
// The roaming of ambient swimmers, walkers and vehicles: move straight ahead for moveDuration,
// idle for idleDuration, then set off in a random direction; bumping into anything but the ground
// turns at once. Walkers pick a new pitch at every turn; swimmers (named "Swimmer") and vehicles
// (tagged "Vehicle") keep theirs, so boats stay level and cars stay on the road. A vehicle on
// waypoints (VehicleMovement) gets its forward motion from here.

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "game/util/roles.h"

namespace tf {
class CharacterController;
class Rigidbody;
}  // namespace tf

namespace tf::game {

class MyPatrollingAIScript : public VehicleWander {
  TF_COMPONENT(MyPatrollingAIScript, VehicleWander)
 public:
  /// Animate through the state machine's "walk" parameter instead of legacy clips.
  bool isMecanim = false;
  /// Forward speed in world units per second while moving.
  float speed = 4;
  /// Legacy clips (by name) played on mainModel while moving and while idle.
  std::string movingAnimation, idleAnimation;
  /// The object whose legacy clip player plays the clips (the own object when empty).
  ObjectRef mainModel;
  float idleDuration = 2;
  float moveDuration = 3;
  /// Holds the creature idle.
  bool freeze = false;

  static constexpr int32_t kIdle = 0;
  static constexpr int32_t kMoving = 1;
  /// Drawn pitches of a walker: -35 up to but not including 35 degrees.
  static constexpr int kPitchMin = -35, kPitchMaxExcluded = 35;

  static void Describe(ClassBuilder<MyPatrollingAIScript>& b);

  void Start() override;
  void Update() override;
  void OnCollisionEnter(const Collision& collision) override;

  /// A random heading (and, for a walker, pitch), the moving clip, and off it goes.
  void RandomTurning();
  int32_t state() const { return state_; }
  float wait() const { return wait_; }

 private:
  void GoIdle();
  void Move(float dt);
  void SetWalking(bool walking);

  int32_t state_ = kIdle;
  float wait_ = 0;
  Ref<CharacterController> controller_;
  Ref<Rigidbody> body_;
  // A body's move waits for the next physics step; frames before it extend the same move.
  Vec3 pendingTarget_{0};
  double pendingStepTime_ = -1;
};

}  // namespace tf::game
