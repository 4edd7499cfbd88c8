/*
 * Gathers a creature's two animation components and forwards calls to them. Each call tests only
 * its own pointer, not useMecanim, so choosing the path is left to the caller.
 */
#include "game/creatures/creature_anim.h"

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"

namespace tf::game {

CreatureAnim CreatureAnim::For(bool useMecanim, const Ref<Animator>& animator, GameObject* model) {
  CreatureAnim a;
  a.useMecanim = useMecanim;
  // Plain pointers are kept from here on, so the result must not outlive the animator or the
  // model's clip player.
  a.animator = animator.Get();
  if (model) a.legacy = model->GetComponent<Animation>();
  return a;
}

void CreatureAnim::SetBool(std::string_view name, bool value) const {
  if (animator) animator->SetBool(name, value);
}

void CreatureAnim::PlayState(std::string_view name) const {
  if (animator && !name.empty()) animator->Play(name);
}

void CreatureAnim::CrossFade(std::string_view clip, float fade) const {
  if (legacy && !clip.empty()) legacy->CrossFade(clip, fade);
}

void CreatureAnim::PlayNow(std::string_view clip) const {
  if (legacy && !clip.empty()) legacy->PlayQueued(clip, QueueMode::PlayNow);
}

void CreatureAnim::Play(std::string_view clip) const {
  if (legacy && !clip.empty()) legacy->Play(clip);
}

void CreatureAnim::SetLayer(std::string_view clip, int layer) const {
  if (!legacy || clip.empty()) return;
  // A clip without a state yields null here and its layer request is dropped.
  if (AnimationState* s = legacy->State(clip)) s->layer = layer;
}

}  // namespace tf::game
