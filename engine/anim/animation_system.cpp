/*
 * Holds non-owning lists of players and drives them twice per frame: times move first, poses are
 * written after LateUpdate. Because the lists store bare pointers, a player has to be removed
 * before it is destroyed.
 */
#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/world.h"

namespace tf {

AnimationSystem& AnimationSystem::Of(World& world) {
  if (AnimationSystem* s = world.GetSystem<AnimationSystem>()) return *s;
  return world.AddSystem<AnimationSystem>();
}

void AnimationSystem::Add(Animation* a) {
  // A duplicate entry would advance the same player twice per frame.
  if (std::find(animations_.begin(), animations_.end(), a) == animations_.end()) animations_.push_back(a);
}
void AnimationSystem::Remove(Animation* a) { std::erase(animations_, a); }
void AnimationSystem::Add(Animator* a) {
  if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}
void AnimationSystem::Remove(Animator* a) { std::erase(animators_, a); }

void AnimationSystem::BeginFrame(World& world) {
  const float dt = world.time().deltaTime();
  for (Animation* a : animations_) a->Advance(dt);
  for (Animator* a : animators_) a->Advance(dt);
}

void AnimationSystem::AfterLateUpdate(World&) {
  for (Animation* a : animations_) a->Sample();
  for (Animator* a : animators_) {
    // Transitions go first so that a state entered now is posed in this frame.
    a->Evaluate();
    a->Sample();
  }
}

}  // namespace tf
