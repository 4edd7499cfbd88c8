/*
 * Shifts the object by speed times frame time and flips the speed's sign whenever the time counted
 * in wait_ has reached the duration.
 */
#include "game/util/up_down_object.h"

#include "engine/core/component_registration.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace tf::game {

TF_REGISTER_COMPONENT(UpDownObjectC);

void UpDownObjectC::Describe(ClassBuilder<UpDownObjectC>& b) {
  b.Field("moveX", &UpDownObjectC::moveX)
      .Field("moveY", &UpDownObjectC::moveY)
      .Field("moveZ", &UpDownObjectC::moveZ)
      .Field("duration", &UpDownObjectC::duration);
}

void UpDownObjectC::Update() {
  const float dt = world().time().deltaTime();
  transform().Translate(Vec3(moveX, moveY, moveZ) * dt);
  // Tested before this frame's time is added: with duration 1 and steps of 0.25, the fifth frame
  // flips.
  if (wait_ >= duration) {
    moveX = -moveX;
    moveY = -moveY;
    moveZ = -moveZ;
    wait_ = 0;
  } else {
    wait_ += dt;
  }
}

}  // namespace tf::game
