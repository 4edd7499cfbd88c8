/*
 * Ties a hit object to its attacker: Start reads the shooter from the BulletStatusC on the same
 * object, becomes its child and schedules the removal, and a touch on a wall can end it sooner.
 * The shooter must be set on the carrier before Start runs, or the object has nothing to follow.
 */
#include "game/combat/bullet_set_parent.h"

#include "engine/core/component_registration.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/combat/bullet_status.h"

namespace tf::game {

TF_REGISTER_COMPONENT(BulletSetParentC);

void BulletSetParentC::Describe(ClassBuilder<BulletSetParentC>& b) {
  b.Field("duration", &BulletSetParentC::duration)
      .Field("penetrate", &BulletSetParentC::penetrate)
      .Field("setRotation", &BulletSetParentC::setRotation)
      .Field("rotationSetTo", &BulletSetParentC::rotationSetTo)
      .Field("hitEffect", &BulletSetParentC::hitEffect);
}

void BulletSetParentC::Start() {
  auto* carrier = GetComponent<BulletStatusC>();
  if (carrier) hitEffect = carrier->hitEffect;
  if (setRotation) transform().SetEulerAngles(rotationSetTo);
  if (GameObject* attacker = carrier ? carrier->shooter.Get() : nullptr) {
    transform().SetParent(attacker, true);
    // Released at (3, 1, 5) by an attacker at (2, 0, 4), it settles at (3, 1, 4).
    transform().SetPosition(SettledPosition(transform().position(), attacker->transform().position()));
  } else {
    log::Warning("BulletSetParentC '" + gameObject().name() + "': no attacker to follow; it stays where it is");
  }
  world().Destroy(&gameObject(), duration);
}

void BulletSetParentC::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Wall") || penetrate) return;
  if (hitEffect) world().InstantiatePooled(hitEffect, transform().position(), transform().rotation());
  world().Destroy(&gameObject());
}

}  // namespace tf::game
