#pragma once
// A shake on the camera's object: PlayShake starts a short random offset of the local position
// that dies away linearly. The offset is applied after every other per-frame step moved the camera
// (LateUpdate) and taken back the next frame unless something else placed the camera since. The
// offsets come from the shake's own seeded source, not the world's, so a shake never changes what
// the fight rolls next (damage, spawns), only how the view moves.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/type_info.h"

namespace tf {

class CameraShake : public Component {
  TF_COMPONENT(CameraShake, Component)
 public:
  /// Seconds a shake lasts.
  float duration = 0.3f;
  /// Largest offset in world units, at the start of a shake.
  float magnitude = 0.25f;

  static void Describe(ClassBuilder<CameraShake>& b);

  /// Starts a shake (a running one starts over at full strength).
  void PlayShake();
  /// Starts a shake of its own strength and length (a light one for a landed bite, say); the
  /// fields stay as they are for the next plain shake.
  void PlayShake(float shakeMagnitude, float shakeSeconds);
  bool isShaking() const { return remaining_ > 0; }
  /// The offset applied this frame.
  const Vec3& offset() const { return offset_; }

  void LateUpdate() override;
  void OnDisable() override;

 private:
  void TakeBackOffset();

  float remaining_ = 0;
  float length_ = 0;      // of the running shake
  float strength_ = 0;    // its largest offset
  Vec3 offset_{0};
  uint32_t versionAfterApply_ = 0;
  Random random_{0x5ba4e};
};

}  // namespace tf
