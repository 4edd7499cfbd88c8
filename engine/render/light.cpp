/*
 * Finds the scene's main light and its direction; with several enabled lights, the first in the
 * world's list wins and the others are passed over by Main.
 */
#include "engine/render/light.h"

#include "engine/core/component_registration.h"
#include "engine/core/world.h"

namespace tf {

TF_REGISTER_COMPONENT(Light);

void Light::Describe(ClassBuilder<Light>& b) {
  b.Field("color", &Light::color).Field("intensity", &Light::intensity);
}

Vec3 Light::direction() const { return transform().forward(); }

Light* Light::Main(const World& world) {
  for (Component* c : world.AllOfType(StaticType()))
    if (c->IsActiveAndEnabled()) return static_cast<Light*>(c);
  return nullptr;
}

}  // namespace tf
