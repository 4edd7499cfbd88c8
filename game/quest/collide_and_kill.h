#pragma once
// A kill zone: whatever enters the trigger volume with TargetTag is knocked toward its middle and
// dies (DoKill), with HitEffect shown for 2 seconds. A one-shot zone (DestroyMe) shuts its collider
// at the first entry and is removed a second later; in the kill-zone quest it counts as a
// checkpoint instead of killing.

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"

namespace tf {
class Collider;
}  // namespace tf

namespace tf::game {

class CollideAndKill : public Component {
  TF_COMPONENT(CollideAndKill, Component)
 public:
  /// The tag an entering collider must carry.
  std::string TargetTag;
  bool DoKill = false;
  /// Shown on entry (optional).
  ObjectRef HitEffect;
  /// Used once, then removed.
  bool DestroyMe = false;

  /// The quest whose one-shot zones are checkpoints.
  static constexpr int32_t kCheckpointQuest = 15;
  static constexpr float kKnockSpeed = 12;
  static constexpr float kEffectSeconds = 2;
  static constexpr float kRemovalDelay = 1;

  static void Describe(ClassBuilder<CollideAndKill>& b);

  void OnTriggerEnter(Collider& other) override;

 private:
  Routine Entered(ObjectRef other);
  void KnockAndKill(GameObject& character);
};

}  // namespace tf::game
