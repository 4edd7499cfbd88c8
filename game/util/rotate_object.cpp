/*
 * Scales the three rates by the frame's delta time, so the speed is independent of frame rate:
 * with the defaults, half a second turns 2.5 degrees about Y.
 */
#include "game/util/rotate_object.h"

#include "engine/core/component_registration.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace tf::game {

TF_REGISTER_COMPONENT(RotateObjectC);

void RotateObjectC::Describe(ClassBuilder<RotateObjectC>& b) {
  b.Field("rotateX", &RotateObjectC::rotateX).Field("rotateY", &RotateObjectC::rotateY).Field("rotateZ", &RotateObjectC::rotateZ);
}

void RotateObjectC::Update() {
  transform().Rotate(Vec3(rotateX, rotateY, rotateZ) * world().time().deltaTime());
}

}  // namespace tf::game
