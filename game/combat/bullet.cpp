/*
 * Moves an object a fixed step per frame and sends trigger and solid contacts alike to Touch,
 * which removes both objects when the other is named "Cube".
 */
#include "game/combat/bullet.h"

#include "engine/core/component_registration.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"

namespace tf::game {

TF_REGISTER_COMPONENT(Bullet);

void Bullet::Start() { world().Destroy(&gameObject(), kLifetime); }

// At 60 frames a second this makes 6 units a second, at 30 only 3.
void Bullet::Update() { transform().Translate(Vec3(0, 0, kStepPerFrame)); }

void Bullet::OnTriggerEnter(Collider& other) { Touch(other.gameObject()); }

void Bullet::OnCollisionEnter(const Collision& collision) {
  if (collision.gameObject) Touch(*collision.gameObject);
}

void Bullet::Touch(GameObject& other) {
  if (other.name() != "Cube") return;
  world().Destroy(&other);
  world().Destroy(&gameObject());
}

}  // namespace tf::game
