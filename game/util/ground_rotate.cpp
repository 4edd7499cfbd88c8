/*
 * Turns the stored object by 5 degrees times the frame's delta time, so a full turn takes 72
 * seconds whatever the frame rate.
 */
#include "game/util/ground_rotate.h"

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace tf::game {

TF_REGISTER_COMPONENT(GroundRotate);

void GroundRotate::Start() { own_ = &gameObject(); }

void GroundRotate::Update() {
  if (GameObject* o = own_.Get()) o->transform().Rotate({0, kDegreesPerSecond * world().time().deltaTime(), 0}, true);
}

}  // namespace tf::game
