#pragma once
// The creatures the fight is about: live enemies whose kill the running quest counts (every live
// enemy while no quest runs). The aim highlight, the aim assist and the off-screen arrows all ask
// here, so they agree on which creatures matter.

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "game/util/quest_progress.h"

namespace tf::game {

/// Whether `enemy` is alive, shown and counted by `quest`: one of the running quest's level whose
/// kill it counts (null, or no level running: every live enemy counts).
bool IsCountedEnemy(const QuestProgress* quest, const GameObject& enemy);

/// The middle of a creature's body and the radius of a ball inside it, from its collider; its
/// position and `fallbackRadius` when it has none.
void BodyOf(const GameObject& creature, Vec3& centre, float& radius, float fallbackRadius = 0.5f);

/// Calls `fn(GameObject&)` for each counted enemy of `world`, in creation order.
template <class Fn>
void ForEachCountedEnemy(World& world, Fn&& fn) {
  const QuestProgress* quest = QuestProgress::Of(world);
  for (GameObject* enemy : world.AllWithTag("Enemy"))
    if (enemy && IsCountedEnemy(quest, *enemy)) fn(*enemy);
}

}  // namespace tf::game
