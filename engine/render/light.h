#pragma once
// The directional light (the sun): it shines along its object's forward axis.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace tf {

class World;
template <class T>
class ClassBuilder;

class Light : public Component {
  TF_COMPONENT(Light, Component)

 public:
  Color color{1.0f, 0.96f, 0.88f, 1};
  float intensity = 1.0f;

  /// Direction the light travels, in world space.
  Vec3 direction() const;
  /// The first enabled light on an active object, or null.
  static Light* Main(const World& world);

  static void Describe(ClassBuilder<Light>& b);
};

}  // namespace tf
