#pragma once
// Drives every enabled Animation and Animator of a world: times advance at the start of each
// frame (BeginFrame, scaled frame time, so a time scale of 0 freezes them) and the state machines'
// transitions and the poses are evaluated after LateUpdate (AfterLateUpdate). Headless worlds run
// the same steps; only drawing is absent.

#include <cstddef>
#include <vector>

#include "engine/core/system.h"

namespace tf {

class Animation;
class Animator;
class World;

class AnimationSystem final : public EngineSystem {
 public:
  /// The world's animation system, added on first use.
  static AnimationSystem& Of(World& world);

  int Order() const override { return 100; }
  void BeginFrame(World& world) override;
  void AfterLateUpdate(World& world) override;

  void Add(Animation* a);
  void Remove(Animation* a);
  void Add(Animator* a);
  void Remove(Animator* a);

  size_t animationCount() const { return animations_.size(); }
  size_t animatorCount() const { return animators_.size(); }

 private:
  std::vector<Animation*> animations_;
  std::vector<Animator*> animators_;
};

}  // namespace tf
