#pragma once
// A rectangle collider of `size` centred on the offset, scaled by the transform.

#include "engine/physics2d/collider2d.h"

namespace tf {

class BoxCollider2D : public Collider2D {
  TF_COMPONENT(BoxCollider2D, Collider2D)
 public:
  /// Width and height in the object's own units (both must be positive).
  Vec2 size{1, 1};

  static void Describe(ClassBuilder<BoxCollider2D>& b);
  bool Outline(ColliderShape2D& out, std::string& why) const override;
  uint64_t ShapeHash() const override;
};

}  // namespace tf
