#include "game/combat/counted_enemies.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/combat/status.h"

namespace tf::game {

namespace {
bool IsUnder(const GameObject& o, const GameObject& root) {
  for (const GameObject* p = &o; p; p = p->transform().parent())
    if (p == &root) return true;
  return false;
}
}  // namespace

bool IsCountedEnemy(const QuestProgress* quest, const GameObject& enemy) {
  if (!enemy.activeInHierarchy() || enemy.IsDestroyRequested() || !enemy.CompareTag("Enemy")) return false;
  const StatusC* status = enemy.GetComponent<StatusC>();
  if (!status || status->dead || status->health <= 0) return false;
  if (!quest) return true;
  // A running quest counts the creatures of its own level only; free roaming ones elsewhere in the
  // sea are no part of it.
  if (const GameObject* level = quest->QuestContent(quest->RunningQuest()); level && !IsUnder(enemy, *level)) return false;
  return quest->WouldCountKill(enemy.name());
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
