#pragma once
// A circle collider; a non-uniform scale uses the larger of the x and y scales.

#include "engine/physics2d/collider2d.h"

namespace tf {

class CircleCollider2D : public Collider2D {
  TF_COMPONENT(CircleCollider2D, Collider2D)
 public:
  /// Radius in the object's own units (must be positive).
  float radius = 0.5f;

  static void Describe(ClassBuilder<CircleCollider2D>& b);
  bool Outline(ColliderShape2D& out, std::string& why) const override;
  uint64_t ShapeHash() const override;
};

}  // namespace tf
