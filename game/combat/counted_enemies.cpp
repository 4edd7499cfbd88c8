#include "game/combat/counted_enemies.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "game/combat/status.h"

namespace tf::game {

bool IsCountedEnemy(const QuestProgress* quest, const GameObject& enemy) {
  if (!enemy.activeInHierarchy() || enemy.IsDestroyRequested() || !enemy.CompareTag("Enemy")) return false;
  const StatusC* status = enemy.GetComponent<StatusC>();
  if (!status || status->dead || status->health <= 0) return false;
  return !quest || quest->WouldCountKill(enemy.name());
}

void BodyOf(const GameObject& creature, Vec3& centre, float& radius, float fallbackRadius) {
  // The first collider is the body (a character controller on every creature); no list is made, as
  // this runs for each enemy every frame.
  if (const Collider* c = creature.GetComponent<Collider>(); c && c->enabled() && !c->isTrigger) {
    Vec3 lo, hi;
    c->GetBounds(lo, hi);
    centre = (lo + hi) * 0.5f;
    const Vec3 half = (hi - lo) * 0.5f;
    radius = std::max(0.0f, std::min({half.x, half.y, half.z}));
    return;
  }
  centre = creature.transform().position();
  radius = fallbackRadius;
}

}  // namespace tf::game
