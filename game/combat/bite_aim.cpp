#include "game/combat/bite_aim.h"

#include <cmath>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/render/camera.h"
#include "game/combat/attack_trigger.h"
#include "game/combat/bullet_set_parent.h"
#include "game/combat/counted_enemies.h"
#include "game/combat/status.h"

namespace tf::game {

TF_REGISTER_COMPONENT(BiteAim);

namespace {

// Part of a creature: its own object or one above it carries a status.
bool IsCreature(const GameObject* o) {
  for (; o; o = o->transform().parent())
    if (o->GetComponent<StatusC>()) return true;
  return false;
}

}  // namespace

void BiteAim::Describe(ClassBuilder<BiteAim>& b) {
  b.Field("coneAngle", &BiteAim::coneAngle)
      .Field("fallbackReach", &BiteAim::fallbackReach)
      .Field("assist", &BiteAim::assist)
      .Field("ring", &BiteAim::ring)
      .Field("ringSize", &BiteAim::ringSize);
}

void BiteAim::Start() {
  if (ring && !ring_) {
    ring_ = world().Instantiate(ring, transform().position(), transform().rotation());
    if (GameObject* r = ring_.Get()) r->SetActive(false);
  }
}

void BiteAim::OnDisable() {
  target_.Reset();
  if (GameObject* r = ring_.Get()) r->SetActive(false);
}

void BiteAim::OnDestroy() {
  if (GameObject* r = ring_.Get()) world().Destroy(r);
  ring_.Reset();
}

AttackTriggerC* BiteAim::Attacker() const {
  if (!attacker_) attacker_ = GetComponent<AttackTriggerC>();
  return attacker_.Get();
}

float BiteAim::BiteReach() const {
  const AttackTriggerC* self = Attacker();
  const GameObject* bite = self ? self->attackPrefab.prototype : nullptr;
  const auto* box = bite ? bite->GetComponent<BoxCollider>() : nullptr;
  if (!box) return fallbackReach;
  const float scale = std::fabs(bite->transform().localScale().z);
  return (box->center.z + box->size.z * 0.5f) * scale;
}

AimCone BiteAim::ConeFor(const Quat& aim) const {
  AimCone cone;
  const AttackTriggerC* self = Attacker();
  const GameObject* point = self ? self->attackPoint.Get() : nullptr;
  Vec3 origin = point ? point->transform().position() : transform().position();
  // A bite that follows its biter settles level with it along z; aim from where it will be.
  const GameObject* bite = self ? self->attackPrefab.prototype : nullptr;
  if (bite && bite->GetComponent<BulletSetParentC>())
    origin = BulletSetParentC::SettledPosition(origin, transform().position());
  cone.origin = origin;
  cone.forward = aim * math::kForward;
  cone.halfAngleDegrees = coneAngle;
  cone.reach = BiteReach();
  return cone;
}

GameObject* BiteAim::Pick(const Quat& aim) {
  const AimCone cone = ConeFor(aim);
  origin_ = cone.origin;
  candidates_.clear();
  candidateObjects_.clear();
  World& w = world();
  ForEachCountedEnemy(w, [&](GameObject& enemy) {
    AimCandidate c;
    BodyOf(enemy, c.centre, c.radius);
    candidates_.push_back(c);
    candidateObjects_.push_back(&enemy);
  });
  // Never through a wall: a line from the bite to the body that meets scenery (anything solid that
  // is not a creature) rules the creature out. Every hit along it is looked at, so the biter's own
  // body or another creature in the way does not hide a wall behind it.
  PhysicsWorld* physics = w.GetSystem<PhysicsWorld>();
  const int picked = PickAimTarget(cone, candidates_, [&](size_t i) {
    const Vec3 to = candidates_[i].centre - cone.origin;
    const float length = glm::length(to);
    if (!physics || length < 1e-4f) return false;
    physics->RaycastAll(cone.origin, to / length, length, layers::kAll, hits_, QueryTriggers::Ignore);
    for (const RaycastHit& hit : hits_)
      if (!IsCreature(hit.gameObject)) return true;
    return false;
  });
  if (picked < 0) {
    target_.Reset();
    return nullptr;
  }
  target_ = candidateObjects_[static_cast<size_t>(picked)];
  targetCentre_ = candidates_[static_cast<size_t>(picked)].centre;
  targetRadius_ = candidates_[static_cast<size_t>(picked)].radius;
  return target_.Get();
}

GameObject* BiteAim::Refresh() {
  const AttackTriggerC* self = Attacker();
  const GameObject* point = self ? self->attackPoint.Get() : nullptr;
  return Pick(point ? point->transform().rotation() : transform().rotation());
}

Quat BiteAim::AssistedRotation(const Quat& aim) {
  if (!Pick(aim) || !assist) return aim;
  // Leaving inside the body, the bite meets it as it is: turning it would only tip it over.
  if (glm::length(targetCentre_ - origin_) <= targetRadius_) return aim;
  return AimAt(origin_, targetCentre_, aim);
}

void BiteAim::LateUpdate() {
  Refresh();
  PlaceRing();
}

void BiteAim::PlaceRing() {
  GameObject* r = ring_.Get();
  if (!r) return;
  const Camera* camera = Camera::Main(world());
  if (!target_ || !camera) {
    if (r->activeSelf()) r->SetActive(false);
    return;
  }
  // Facing the camera, just in front of the body, so the whole ring draws over the creature.
  const Transform& view = camera->transform();
  const Vec3 toCamera = view.position() - targetCentre_;
  const float length = glm::length(toCamera);
  const Vec3 towards = length > 1e-4f ? toCamera / length : Vec3(0);
  const float diameter = std::max(0.5f, 2 * targetRadius_) * ringSize;
  r->transform().SetPosition(targetCentre_ + towards * std::min(targetRadius_, length * 0.5f));
  r->transform().SetRotation(view.rotation());
  r->transform().SetLocalScale(Vec3(diameter, diameter, diameter));
  if (!r->activeSelf()) r->SetActive(true);
}

}  // namespace tf::game
