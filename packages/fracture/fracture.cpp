/*
 * Breaks an object into a grid of box-shaped rigid bodies that fly outwards from its middle. The
 * component holds the settings and its message handler forwards to the free function, which also
 * works on objects without the component. That function measures the target, cuts the box into
 * equal cells, spawns one piece per cell and returns how many it made. With rendering compiled in,
 * pieces also copy the target's look and the original can be hidden.
 */
#include "packages/fracture/fracture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "packages/fracture/fracture_debris.h"
#ifdef TF_FRACTURE_WITH_RENDER
#include "engine/render/mesh_renderer.h"
#endif

namespace tf {

TF_REGISTER_COMPONENT(MeshFracture);

namespace {

constexpr int kMaxPiecesPerAxis = 4;
constexpr float kPieceFill = 0.9f;  // a gap between neighbours so they do not start touching

// The object's extent: its colliders as the physics world holds them, else its scale.
void Bounds(GameObject& target, const std::vector<Collider*>& colliders, Vec3& min, Vec3& max) {
  bool any = false;
  for (Collider* c : colliders) {
    if (!c->InSimulation()) continue;
    Vec3 lo, hi;
    c->GetBounds(lo, hi);
    // The first box is taken as it is, because min and max arrive uninitialised.
    min = any ? glm::min(min, lo) : lo;
    max = any ? glm::max(max, hi) : hi;
    any = true;
  }
  if (!any) {
    // A mirrored object has a negative scale; without abs, min would end up above max and the size
    // check would reject it.
    const Vec3 half = glm::abs(target.transform().lossyScale()) * 0.5f;
    min = target.transform().position() - half;
    max = target.transform().position() + half;
  }
}

}  // namespace

void MeshFracture::Describe(ClassBuilder<MeshFracture>& b) {
  b.Field("piecesPerAxis", &MeshFracture::piecesPerAxis)
      .Field("pieceMass", &MeshFracture::pieceMass)
      .Field("burstSpeed", &MeshFracture::burstSpeed)
      .Field("lifetime", &MeshFracture::lifetime)
      .Field("fadeTime", &MeshFracture::fadeTime)
      .Field("hideOriginal", &MeshFracture::hideOriginal);
  b.Message("Explode", &MeshFracture::Explode);
}

void MeshFracture::Explode() { fracture::Explode(gameObject()); }

int fracture::Explode(GameObject& target) {
  // Supplies the settings when the target has no component, and the fallback mass below.
  static const MeshFracture kDefaults;
  const MeshFracture* found = target.GetComponent<MeshFracture>();
  const MeshFracture& s = found ? *found : kDefaults;

  const std::vector<Collider*> colliders = target.GetComponentsInChildren<Collider>(false);
  Vec3 min, max;
  Bounds(target, colliders, min, max);
  const Vec3 size = max - min;
  // Written as a negated test so that NaN sizes are refused too. Nothing has been spawned or
  // hidden yet.
  if (!(size.x > 0 && size.y > 0 && size.z > 0)) {
    log::Warning("fracture: '" + target.name() + "' has no size to break");
    return 0;
  }
  // The piece count grows with the cube: a setting of 10 is cut to 4, giving 64 pieces, and 0
  // becomes 1.
  const int n = std::clamp(s.piecesPerAxis, 1, kMaxPiecesPerAxis);
  const Vec3 cell = size / static_cast<float>(n);
  const Vec3 centre = (min + max) * 0.5f;
  World& world = target.world();

#ifdef TF_FRACTURE_WITH_RENDER
  std::vector<Material> look;
  if (const auto* mesh = target.GetComponentInChildren<MeshRenderer>(false)) look = mesh->materials;
#endif

  int made = 0;
  const std::string name = target.name() + " piece";
  for (int x = 0; x < n; ++x)
    for (int y = 0; y < n; ++y)
      for (int z = 0; z < n; ++z) {
        GameObject* piece = world.CreateObject(name);
        piece->SetLayer(target.layer());
        // Adding 0.5 gives the cell's middle: with min 0, size 2 and n 2, the centres lie at 0.5
        // and 1.5.
        const Vec3 at = min + (Vec3(x, y, z) + 0.5f) * cell;
        piece->transform().SetPositionAndRotation(at, Quat(1, 0, 0, 0));
        piece->transform().SetLocalScale(cell * kPieceFill);
        auto* box = piece->AddComponent<BoxCollider>();
        auto* body = piece->AddComponent<Rigidbody>();
        body->mass = s.pieceMass > 0 ? s.pieceMass : kDefaults.pieceMass;
        const Vec3 away = at - centre;
        const float len = glm::length(away);
        // With an odd n the middle piece sits on the centre and has no direction, so it goes up
        // instead of dividing by zero.
        body->SetVelocity((len > 1e-4f ? away / len : math::kUp) * s.burstSpeed);
        auto* debris = piece->AddComponent<FractureDebris>();
        debris->lifetime = s.lifetime;
        debris->fadeTime = s.fadeTime;
        // Pieces start inside the target's volume, so contacts with its colliders would disturb
        // the burst.
        for (Collider* c : colliders) physics::IgnoreCollision(*box, *c);
#ifdef TF_FRACTURE_WITH_RENDER
        auto* mesh = piece->AddComponent<MeshRenderer>();
        mesh->primitive = PrimitiveType::Box;
        if (!look.empty()) mesh->materials.assign(1, look.front());
#endif
        ++made;
      }

#ifdef TF_FRACTURE_WITH_RENDER
  // Only the renderers are switched off; the target and its colliders are left as they are.
  if (s.hideOriginal)
    for (MeshRenderer* mesh : target.GetComponentsInChildren<MeshRenderer>(false)) mesh->SetEnabled(false);
#endif
  return made;
}

}  // namespace tf
