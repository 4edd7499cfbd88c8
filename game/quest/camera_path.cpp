/*
 * Moves a camera along a list of timed shots. Enabling the component resets the clock and applies
 * the first pose at once; LateUpdate then adds the frame time and applies the next. At works only
 * from its arguments, so a pose can be asked for without touching the running move.
 */
#include "game/quest/camera_path.h"

#include <algorithm>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace tf::game {

TF_REGISTER_COMPONENT(CameraPath);

void CameraShot::Describe(RecordBuilder<CameraShot>& b) {
  b.Field("position", &CameraShot::position).Field("lookAt", &CameraShot::lookAt).Field("duration", &CameraShot::duration);
}

void CameraPath::Describe(ClassBuilder<CameraPath>& b) { b.Field("shots", &CameraPath::shots); }

CameraPath::Pose CameraPath::At(const std::vector<CameraShot>& shots, float seconds) {
  if (shots.empty()) return {};
  float start = 0;
  for (size_t i = 0; i + 1 < shots.size(); ++i) {
    const float length = std::max(shots[i].duration, 0.0f);
    if (seconds < start + length) {
      // With durations 2 and 4 and seconds 3, the second segment starts at 2: u is 0.25 and eased
      // 0.15625.
      const float u = std::clamp((seconds - start) / length, 0.0f, 1.0f);
      const float eased = u * u * (3 - 2 * u);  // slow out of one shot, slow into the next
      return {math::Lerp(shots[i].position, shots[i + 1].position, eased),
              math::Lerp(shots[i].lookAt, shots[i + 1].lookAt, eased)};
    }
    start += length;
  }
  return {shots.back().position, shots.back().lookAt};
}

void CameraPath::OnEnable() {
  elapsed_ = 0;
  Apply();
}

void CameraPath::LateUpdate() {
  elapsed_ += world().time().deltaTime();
  Apply();
}

void CameraPath::Apply() {
  if (shots.empty()) return;
  const Pose pose = At(shots, elapsed_);
  Transform& t = transform();
  t.SetLocalPosition(pose.position);
  const Vec3 forward = pose.lookAt - pose.position;
  // When lookAt coincides with position there is no direction to normalize, so the previous
  // rotation stays.
  if (glm::dot(forward, forward) > 1e-8f) t.SetLocalRotation(math::LookRotation(glm::normalize(forward)));
}

}  // namespace tf::game
