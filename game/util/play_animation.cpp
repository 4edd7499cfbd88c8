/*
 * Start looks up the Animator once and warns if there is none. Update then requests kHeldState
 * again each frame, whatever state the machine has moved to.
 */
#include "game/util/play_animation.h"

#include "engine/anim/animator.h"
#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace tf::game {

TF_REGISTER_COMPONENT(playAnimation);

void playAnimation::Start() {
  anim = GetComponent<Animator>();
  if (!anim) log::Warning("playAnimation '" + gameObject().name() + "': no Animator on the object; nothing is held");
}

void playAnimation::Update() {
  if (Animator* a = anim.Get()) a->Play(kHeldState);
}

}  // namespace tf::game
