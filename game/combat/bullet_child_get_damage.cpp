/*
 * Copies damage and side in Start, from the carrier on master to the carrier on this object.
 */
#include "game/combat/bullet_child_get_damage.h"

#include "engine/core/component_registration.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/combat/bullet_status.h"

namespace tf::game {

TF_REGISTER_COMPONENT(BulletChildGetDamageC);

void BulletChildGetDamageC::Describe(ClassBuilder<BulletChildGetDamageC>& b) {
  b.Field("master", &BulletChildGetDamageC::master);
}

void BulletChildGetDamageC::Start() {
  auto* own = GetComponent<BulletStatusC>();
  auto* parent = master ? master->GetComponent<BulletStatusC>() : nullptr;
  if (!own || !parent) {
    log::Warning("BulletChildGetDamageC '" + gameObject().name() + "': " +
                 (own ? "its master carries no damage" : "no damage carrier of its own") + "; nothing inherited");
    return;
  }
  // Copied once: the master's totalDamage must be set before this runs, and a later change to it
  // does not reach this carrier.
  own->totalDamage = parent->totalDamage;
  own->shooterTag = parent->shooterTag;
}

}  // namespace tf::game
