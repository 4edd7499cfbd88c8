/*
 * Start launches the Run coroutine, which takes one of two paths. With an effect object, removal
 * comes 2.5 + 3 = 5.5 seconds after the start and duration is ignored; without one, duration alone
 * sets the delay.
 */
#include "game/util/destroy_object.h"

#include "engine/core/component_registration.h"
#include "engine/core/world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"

namespace tf::game {

TF_REGISTER_COMPONENT(DestroyObjectC);

namespace {
constexpr double kEffectShowSeconds = 2.5;
constexpr float kFallSeconds = 3.0f;
}  // namespace

void DestroyObjectC::Describe(ClassBuilder<DestroyObjectC>& b) {
  b.Field("duration", &DestroyObjectC::duration).Field("DestroyEffect", &DestroyObjectC::DestroyEffect);
}

void DestroyObjectC::Start() { StartRoutine(Run()); }

Routine DestroyObjectC::Run() {
  if (GameObject* effect = DestroyEffect.Get()) {
    effect->SetActive(true);
    co_await WaitForSeconds{kEffectShowSeconds};
    // A body that is already dynamic keeps its own gravity setting.
    if (auto* body = GetComponent<Rigidbody>(); body && body->isKinematic) {
      body->isKinematic = false;
      body->useGravity = true;
    }
    // With its box collider off, the object can sink through the ground instead of landing on it.
    if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(false);
    world().Destroy(&gameObject(), kFallSeconds);
  } else {
    world().Destroy(&gameObject(), duration);
  }
}

}  // namespace tf::game
