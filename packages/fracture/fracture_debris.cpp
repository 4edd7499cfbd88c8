/*
 * Ages a piece by the world's frame time and asks for its object's removal once, when the age
 * reaches lifetime. Opacity is worked out from the age on demand and written to the mesh materials
 * only in builds with rendering.
 */
#include "packages/fracture/fracture_debris.h"

#include <algorithm>

#include "engine/core/component_registration.h"
#include "engine/core/world.h"
#ifdef TF_FRACTURE_WITH_RENDER
#include "engine/render/mesh_renderer.h"
#endif

namespace tf {

TF_REGISTER_COMPONENT(FractureDebris);

void FractureDebris::Describe(ClassBuilder<FractureDebris>& b) {
  b.Field("lifetime", &FractureDebris::lifetime).Field("fadeTime", &FractureDebris::fadeTime);
}

float FractureDebris::alpha() const {
  // With lifetime 3 and fadeTime 1 the fade starts at 2, so age 2.5 gives 0.5.
  const float fadeStart = lifetime - std::max(fadeTime, 0.0f);
  if (age_ <= fadeStart) return 1;
  // Keeps a zero fadeTime out of the division below.
  if (fadeTime <= 0) return 0;
  return std::clamp(1.0f - (age_ - fadeStart) / fadeTime, 0.0f, 1.0f);
}

void FractureDebris::Update() {
  age_ += world().time().deltaTime();
#ifdef TF_FRACTURE_WITH_RENDER
  if (auto* mesh = GetComponent<MeshRenderer>())
    for (Material& m : mesh->materials) m.color.a = alpha();
#endif
  if (!leaving_ && age_ >= lifetime) {
    leaving_ = true;
    world().Destroy(&gameObject());
  }
}

}  // namespace tf
