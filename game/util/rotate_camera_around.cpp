/*
 * Start fills empty references, then Update aims the camera at the pivot and moves it round by
 * speed times delta time. At the default 10 degrees per second a circle takes 36 seconds.
 */
#include "game/util/rotate_camera_around.h"

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace tf::game {

TF_REGISTER_COMPONENT(RotateCameraAround);

void RotateCameraAround::Describe(ClassBuilder<RotateCameraAround>& b) {
  b.Field("cam", &RotateCameraAround::cam).Field("ObjectLookAt", &RotateCameraAround::ObjectLookAt).Field("speed", &RotateCameraAround::speed);
}

// The fallbacks are applied only here; a reference that becomes empty later makes Update skip its
// work.
void RotateCameraAround::Start() {
  if (!cam)
    if (Camera* main = Camera::Main(world())) cam = &main->gameObject();
  if (!ObjectLookAt) ObjectLookAt = &gameObject();
}

void RotateCameraAround::Update() {
  GameObject* camera = cam.Get();
  if (!camera) return;
  GameObject* centre = ObjectLookAt.Get();
  if (!centre) return;
  const Vec3 pivot = centre->transform().position();
  camera->transform().LookAt(pivot);
  camera->transform().RotateAround(pivot, math::kUp, speed * world().time().deltaTime());
}

}  // namespace tf::game
