#pragma once
// Breaks an object into debris: box pieces filling its bounds, each with a rigid body that flies
// apart from the centre, falls, fades and is removed. The broken object itself is left to its
// caller (it may be pushed, counted or removed); only its mesh is hidden.

#include "engine/core/component.h"
#include "engine/core/type_info.h"

namespace tf {

class GameObject;

/// How an object breaks; put on the object to change the defaults.
class MeshFracture : public Component {
  TF_COMPONENT(MeshFracture, Component)
 public:
  /// Pieces along each axis (2 gives 8 pieces).
  int piecesPerAxis = 2;
  float pieceMass = 0.25f;
  /// Speed of the pieces away from the centre, units per second.
  float burstSpeed = 3.0f;
  float lifetime = 3.0f;
  float fadeTime = 1.0f;
  /// Hides the broken object's mesh renderers once the pieces take its place.
  bool hideOriginal = true;

  static void Describe(ClassBuilder<MeshFracture>& b);

  /// Breaks this component's object.
  void Explode();
};

namespace fracture {
/// Breaks `target` with the settings of its MeshFracture (or the defaults); returns the number of
/// pieces made (0 when the object has no size).
int Explode(GameObject& target);
}  // namespace fracture

}  // namespace tf
