#pragma once
// Box, sphere and capsule colliders. Sizes are in the object's local units, scaled by its world scale.

#include "engine/physics/collider.h"

namespace tf {

/// A box of `size` around `center`, turning with its object.
class BoxCollider : public Collider {
  TF_COMPONENT(BoxCollider, Collider)
 public:
  static void Describe(ClassBuilder<BoxCollider>& b);
  Vec3 size{1};

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const Vec3& scale, std::string& why) const override;
  void FillShapeKey(ShapeKey& key) const override;
  void GetQueryShape(QueryShape& s) const override;
  bool RayTest(const Vec3& origin, const Vec3& dir, float maxT, float& t, Vec3& normal) const override;
  void AppendOutline(std::vector<DebugSegment>& out, const Color& color) const override;
};

/// A sphere of `radius` (scaled by the largest axis of the world scale).
class SphereCollider : public Collider {
  TF_COMPONENT(SphereCollider, Collider)
 public:
  static void Describe(ClassBuilder<SphereCollider>& b);
  float radius = 0.5f;

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const Vec3& scale, std::string& why) const override;
  void FillShapeKey(ShapeKey& key) const override;
  void GetQueryShape(QueryShape& s) const override;
  bool RayTest(const Vec3& origin, const Vec3& dir, float maxT, float& t, Vec3& normal) const override;
  void AppendOutline(std::vector<DebugSegment>& out, const Color& color) const override;
};

/// Axis of a capsule in its object's local space.
enum class CapsuleDirection { X, Y, Z };

/// A capsule: `height` end to end (caps included) along `direction`, `radius` around it.
class CapsuleCollider : public Collider {
  TF_COMPONENT(CapsuleCollider, Collider)
 public:
  static void Describe(ClassBuilder<CapsuleCollider>& b);
  float radius = 0.5f;
  float height = 2;
  CapsuleDirection direction = CapsuleDirection::Y;

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const Vec3& scale, std::string& why) const override;
  void FillShapeKey(ShapeKey& key) const override;
  void GetQueryShape(QueryShape& s) const override;
  bool RayTest(const Vec3& origin, const Vec3& dir, float maxT, float& t, Vec3& normal) const override;
  void AppendOutline(std::vector<DebugSegment>& out, const Color& color) const override;
};

namespace physics_detail {
/// Scaled radius and half length of the straight part of a capsule along `axis`.
void CapsuleDims(float radius, float height, int axis, const Vec3& scale, float& r, float& halfLine);
/// Outline of a capsule along world axis `axisDir` centred at `c`.
void AppendCapsuleOutline(std::vector<DebugSegment>& out, const Vec3& c, const Quat& rot, int axis, float r,
                          float halfLine, const Color& color);
/// Ray against a capsule with segment a-b and radius r (no hit from inside).
bool RayCapsule(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, float r, float maxT, float& t, Vec3& n);
/// Distance from point `p` to the segment a-b.
float SegmentDistance(const Vec3& p, const Vec3& a, const Vec3& b);
}  // namespace physics_detail

}  // namespace tf

TF_ENUM_NAMES(tf::CapsuleDirection, "X", "Y", "Z");
