#pragma once
// "The one the world started last": the class-wide reference a controller publishes for others to
// reach it (the quest controller, the player's trigger handler, the fish school). Kept per world,
// so two worlds (tests, tools) never see each other's.

#include "engine/core/handle.h"
#include "engine/core/world.h"

namespace tf::game {

template <class T>
struct LatestInstance {
  Ref<T> instance;

  static T* Get(World& world) { return world.State<LatestInstance<T>>().instance.Get(); }
  static void Set(World& world, T* latest) { world.State<LatestInstance<T>>().instance = latest; }
};

}  // namespace tf::game
