#pragma once
// A height-field terrain. The grid starts at the object's origin and extends over +x and +z;
// `heights` holds resolution x resolution samples, row by row along x, rows along z, in local
// height units. The first terrain enabled in a world is its "active terrain".

#include <vector>

#include "engine/physics/collider.h"

namespace tf {

class World;

class TerrainCollider : public Collider {
  TF_COMPONENT(TerrainCollider, Collider)
 public:
  static void Describe(ClassBuilder<TerrainCollider>& b);

  /// Samples per side (at least 2).
  int resolution = 2;
  /// Extent of the grid along x and z, local units.
  Vec2 size{10, 10};
  /// resolution * resolution heights, index z * resolution + x.
  std::vector<float> heights;

  /// Height of the surface at world (x, z), relative to the terrain's own position (as a ray
  /// straight down would find it); 0 outside the grid or when the terrain is unusable.
  float SampleHeight(const Vec3& worldPos) const;
  /// The world's active terrain, or null.
  static TerrainCollider* Active(World& world);
  /// Call after editing `heights` in place (a resize or a new vector is noticed by itself).
  void HeightsChanged() { ++heightsRevision_; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const Vec3& scale, std::string& why) const override;
  void FillShapeKey(ShapeKey& key) const override;
  Vec3 ShapeOffset() const override;
  bool FollowsRotation() const override { return false; }
  void AppendOutline(std::vector<DebugSegment>& out, const Color& color) const override;

 private:
  bool Valid(std::string* why) const;
  mutable std::vector<float> builtHeights_;  // Bullet reads the samples from here
  mutable float minHeight_ = 0, maxHeight_ = 0;
  int heightsRevision_ = 0;
};

}  // namespace tf
