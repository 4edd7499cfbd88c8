#pragma once
// The companion follower: a friendly creature waits while its master is near and, once the
// master has moved away, swims or walks straight at it (climbing and diving too) until it is
// close again. It neither fights nor reacts to hits. Captives often carry it disabled until they
// are freed, so its start-up runs when it is first enabled.

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace tf {
class Animator;
class CharacterController;
}  // namespace tf

namespace tf::game {

struct CreatureAnim;

class FollowPlayer : public Component {
  TF_COMPONENT(FollowPlayer, Component)
 public:
  /// Behaviour state (the type of followState); only Idle and FollowMaster are used.
  enum class AIStatef : int32_t { Pausing = 1, Idle = 2, FollowMaster = 3 };

  /// The creature to follow (normally the player creature).
  ObjectRef master;
  /// The model whose legacy clip player plays the clips (the own object when empty).
  ObjectRef mainModel;
  /// True: the state machine `animator`; false: the legacy clip player of mainModel.
  bool useMecanim = false;
  /// State-machine path only (mainModel's when empty).
  Ref<Animator> animator;
  /// Straight-line distance at which a waiting follower sets off.
  float startFollowDistance = 2;
  /// Straight-line distance at which a following follower stops.
  float masterDistance = 1;
  /// Following speed, units per second.
  float speed = 3;
  std::string movingAnimation;
  std::string idleAnimation;
  /// Its state goes to layer 10 at start-up, over the movement clips.
  std::string hurtAnimation;
  /// The follower does nothing while set.
  bool freeze = false;
  AIStatef followState = AIStatef::Idle;

  static void Describe(ClassBuilder<FollowPlayer>& b);

  void Start() override;
  void Update() override;

 private:
  CreatureAnim Anim() const;
  void IdlePose() const;
  void MovingPose() const;
  void MoveBy(const Vec3& motion);

  Ref<CharacterController> controller_;
  bool warnedNoController_ = false;
};

}  // namespace tf::game

// Names count from 0; no state has the value 0.
TF_ENUM_NAMES(tf::game::FollowPlayer::AIStatef, "Unset", "Pausing", "Idle", "FollowMaster");
