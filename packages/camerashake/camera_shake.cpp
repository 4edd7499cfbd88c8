/*
 * Shakes an object by adding a random offset to its local position each frame. LateUpdate removes
 * the previous offset before adding the next, so offsets do not pile up, and the transform version
 * recorded after each change tells TakeBackOffset whether something else has moved the object
 * since.
 */
#include "packages/camerashake/camera_shake.h"

#include "engine/core/component_registration.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace tf {

TF_REGISTER_COMPONENT(CameraShake);

void CameraShake::Describe(ClassBuilder<CameraShake>& b) {
  b.Field("duration", &CameraShake::duration).Field("magnitude", &CameraShake::magnitude);
  b.Message("PlayShake", static_cast<void (CameraShake::*)()>(&CameraShake::PlayShake));
}

void CameraShake::PlayShake() { PlayShake(magnitude, duration); }

void CameraShake::PlayShake(float shakeMagnitude, float shakeSeconds) {
  remaining_ = shakeSeconds > 0 ? shakeSeconds : 0;
  length_ = remaining_;
  strength_ = shakeMagnitude;
}

void CameraShake::TakeBackOffset() {
  // Only undo our own offset: a camera placed anew since (a follow camera) has none to undo.
  if (offset_ != Vec3(0) && transform().version() == versionAfterApply_)
    transform().SetLocalPosition(transform().localPosition() - offset_);
  offset_ = Vec3(0);
}

void CameraShake::LateUpdate() {
  // Once time has run out, one more pass is still needed to take back the last offset.
  if (remaining_ <= 0 && offset_ == Vec3(0)) return;
  TakeBackOffset();
  if (remaining_ <= 0) return;
  // Computed before the time is subtracted, so the first frame gets full strength: 0.3 s at 0.1 s
  // a frame gives factors of 1, 2/3 and 1/3.
  const float strength = strength_ * (remaining_ / length_);
  remaining_ -= world().time().deltaTime();
  offset_ = random_.InsideUnitSphere() * strength;
  transform().SetLocalPosition(transform().localPosition() + offset_);
  versionAfterApply_ = transform().version();
}

void CameraShake::OnDisable() {
  TakeBackOffset();
  remaining_ = 0;
}

}  // namespace tf
