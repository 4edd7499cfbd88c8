/*
 * Moves a shot through its transform until its duration ends or it touches an object tagged
 * "Enemy". It deals no damage itself; a BulletStatusC on the same object only lends it the hit
 * effect.
 */
#include "game/combat/bullet_shot.h"

#include "engine/core/component_registration.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/bullet_status.h"

namespace tf::game {

TF_REGISTER_COMPONENT(BulletShotC);

void BulletShotC::Describe(ClassBuilder<BulletShotC>& b) {
  b.Field("Speed", &BulletShotC::Speed)
      .Field("relativeDirection", &BulletShotC::relativeDirection)
      .Field("duration", &BulletShotC::duration)
      .Field("hitEffect", &BulletShotC::hitEffect);
}

void BulletShotC::Start() {
  if (auto* carrier = GetComponent<BulletStatusC>()) hitEffect = carrier->hitEffect;
  // Update places the shot, so forces and gravity must not move the body as well.
  if (auto* body = GetComponent<Rigidbody>()) body->isKinematic = true;
  world().Destroy(&gameObject(), duration);
}

void BulletShotC::Update() {
  Transform& t = transform();
  // Speed 20 over a 0.02 s frame gives 0.4 units. relativeDirection is not normalised, so its
  // length scales the speed.
  t.SetPosition(t.position() + t.rotation() * relativeDirection * (Speed * world().time().deltaTime()));
}

void BulletShotC::OnTriggerEnter(Collider& other) {
  GameObject& target = other.gameObject();
  if (!target.CompareTag("Enemy")) return;
  if (hitEffect) world().InstantiatePooled(hitEffect, target.transform().position(), target.transform().rotation());
  world().Destroy(&gameObject());
}

}  // namespace tf::game
