/*
 * Turns its object towards the target's current position on every Update, so a moving target is
 * followed.
 */
#include "game/util/camera_look_at.h"

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace tf::game {

TF_REGISTER_COMPONENT(CameraLookAt);

void CameraLookAt::Describe(ClassBuilder<CameraLookAt>& b) { b.Field("target", &CameraLookAt::target); }

void CameraLookAt::Start() {
  if (!target) log::Warning("CameraLookAt '" + gameObject().name() + "': no target; the object keeps its rotation");
}

void CameraLookAt::Update() {
  // The handle is resolved on each Update; while it gives null, the rotation is left alone.
  if (GameObject* t = target.Get()) transform().LookAt(t->transform().position());
}

}  // namespace tf::game
