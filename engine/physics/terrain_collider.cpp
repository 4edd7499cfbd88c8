/*
 * Wraps a square grid of heights in a Bullet heightfield and answers height lookups from the same
 * kind of grid. BuildShape copies the heights and records their range, which ShapeOffset and
 * AppendOutline use afterwards, while SampleHeight reads the current heights. Both building and
 * sampling check Valid first. The terrain is registered with the physics world after the base
 * collider is enabled, and removed before it is disabled.
 */
#include "engine/physics/terrain_collider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace tf {

TF_REGISTER_COMPONENT(TerrainCollider);

void TerrainCollider::Describe(ClassBuilder<TerrainCollider>& b) {
  b.Field("resolution", &TerrainCollider::resolution);
  b.Field("size", &TerrainCollider::size);
  b.Field("heights", &TerrainCollider::heights);
}

bool TerrainCollider::Valid(std::string* why) const {
  auto fail = [&](std::string text) {
    if (why) *why = std::move(text);
    return false;
  };
  // Two samples a side make the smallest grid with a cell, and keep the later divisions by
  // resolution - 1 away from zero.
  if (resolution < 2) return fail("terrain resolution must be at least 2 (is " + std::to_string(resolution) + ")");
  // Written as a negated comparison so that NaN fails as well.
  if (!(size.x > 0) || !(size.y > 0) || !std::isfinite(size.x) || !std::isfinite(size.y))
    return fail("terrain size must be positive");
  const size_t want = static_cast<size_t>(resolution) * static_cast<size_t>(resolution);
  if (heights.size() != want)
    return fail("terrain needs " + std::to_string(want) + " heights, has " + std::to_string(heights.size()));
  for (float h : heights)
    if (!std::isfinite(h)) return fail("terrain heights must be finite");
  return true;
}

void TerrainCollider::FillShapeKey(ShapeKey& key) const {
  key[0] = static_cast<float>(resolution);
  key[1] = size.x;
  key[2] = size.y;
  key[3] = static_cast<float>(heights.size());
  key[4] = static_cast<float>(heightsRevision_);
  // A new vector of the same length is noticed through its storage and its ends.
  key[5] = static_cast<float>(reinterpret_cast<uintptr_t>(heights.data()) & 0xffffff);
  // An empty vector has no front or back to read, so zero stands in.
  key[6] = heights.empty() ? 0 : heights.front();
  key[7] = heights.empty() ? 0 : heights.back();
}

std::unique_ptr<btCollisionShape> TerrainCollider::BuildShape(const Vec3& scale, std::string& why) const {
  if (!Valid(&why)) return nullptr;
  if (!(scale.x > 0) || !(scale.y > 0) || !(scale.z > 0)) {
    why = "terrain scale must be positive";
    return nullptr;
  }
  // Bullet's heightfield keeps the pointer it is given instead of copying the data, so it gets
  // this copy, which edits to heights do not touch.
  builtHeights_ = heights;
  const auto [mn, mx] = std::minmax_element(builtHeights_.begin(), builtHeights_.end());
  // A flat field still needs a little height range for Bullet's bounds.
  minHeight_ = *mn;
  // A field flat at 5 gets the range 5 to 5.001.
  maxHeight_ = std::max(*mx, *mn + 1e-3f);
  // The last argument leaves the quad edges unflipped; SampleHeight's choice of diagonal depends
  // on it.
  auto shape = std::make_unique<btHeightfieldTerrainShape>(resolution, resolution, builtHeights_.data(), minHeight_,
                                                           maxHeight_, 1, false);
  // Bullet spaces samples one unit apart, so the scaling carries the real spacing: 5 samples over
  // a size of 100 are 25 apart.
  const float cellX = size.x / static_cast<float>(resolution - 1);
  const float cellZ = size.y / static_cast<float>(resolution - 1);
  shape->setLocalScaling(btVector3(cellX * scale.x, scale.y, cellZ * scale.z));
  return shape;
}

// Unscaled, and dependent on the height range that BuildShape recorded. A size of 100 by 60 with
// heights from 2 to 10 gives (50, 6, 30).
Vec3 TerrainCollider::ShapeOffset() const {
  // Bullet centres the field on its bounds; the grid itself starts at the object's origin.
  return {size.x * 0.5f, (minHeight_ + maxHeight_) * 0.5f, size.y * 0.5f};
}

// The result is relative to the object's own y position, and is 0 for invalid data or a point off
// the field. Only position and scale enter the lookup, not rotation.
float TerrainCollider::SampleHeight(const Vec3& worldPos) const {
  if (!Valid(nullptr)) return 0;
  const Vec3 origin = transform().position();
  const Vec3 scale = transform().lossyScale();
  if (!(scale.x > 0) || !(scale.z > 0)) return 0;
  const float cells = static_cast<float>(resolution - 1);
  // With size 100, scale 1, resolution 5 and the origin at 0, x = 60 gives gx = 2.4, so x0 is 2
  // and fx is 0.4.
  const float gx = (worldPos.x - origin.x) / (size.x * scale.x) * cells;
  const float gz = (worldPos.z - origin.z) / (size.y * scale.z) * cells;
  if (!(gx >= 0 && gz >= 0 && gx <= cells && gz <= cells)) return 0;
  // On the far edge gx equals cells; the clamp keeps x0 + 1 inside the grid and makes fx 1.
  const int x0 = std::min(static_cast<int>(gx), resolution - 2);
  const int z0 = std::min(static_cast<int>(gz), resolution - 2);
  const float fx = gx - static_cast<float>(x0), fz = gz - static_cast<float>(z0);
  auto h = [&](int x, int z) { return heights[static_cast<size_t>(z * resolution + x)]; };
  // Each cell is split along the diagonal from (x+1, z) to (x, z+1), as the collision shape is.
  float local;
  // Starts from the near corner and adds the slope along each axis: corners 0, 4 (x + 1) and 2 (z
  // + 1) at fx 0.25, fz 0.5 give 0 + 1 + 1 = 2. The other triangle works back from the far corner.
  if (fx + fz <= 1) local = h(x0, z0) + fx * (h(x0 + 1, z0) - h(x0, z0)) + fz * (h(x0, z0 + 1) - h(x0, z0));
  else
    local = h(x0 + 1, z0 + 1) + (1 - fx) * (h(x0, z0 + 1) - h(x0 + 1, z0 + 1)) +
            (1 - fz) * (h(x0 + 1, z0) - h(x0 + 1, z0 + 1));
  return local * scale.y;
}

TerrainCollider* TerrainCollider::Active(World& world) {
  PhysicsWorld* p = PhysicsWorld::Find(world);
  return p ? p->activeTerrain() : nullptr;
}

void TerrainCollider::OnEnable() {
  Collider::OnEnable();
  PhysicsWorld::Of(world()).AddTerrain(*this);
}

void TerrainCollider::OnDisable() {
  // Find may return null, in which case there is no list to leave.
  if (PhysicsWorld* p = PhysicsWorld::Find(world())) p->RemoveTerrain(*this);
  Collider::OnDisable();
}

void TerrainCollider::AppendOutline(std::vector<DebugSegment>& out, const Color& color) const {
  if (builtHeights_.empty()) return;
  const Vec3 origin = transform().position();
  const Vec3 s = builtScale();
  // The side length comes from the built copy, as resolution may have been edited since; 25
  // heights give 5.
  const int res = static_cast<int>(std::lround(std::sqrt(static_cast<double>(builtHeights_.size()))));
  if (res < 2) return;
  // At most about 32 lines each way, so a large field stays readable and cheap.
  const int stride = std::max(1, (res - 1) / 32);
  const float cellX = size.x * s.x / static_cast<float>(res - 1);
  const float cellZ = size.y * s.z / static_cast<float>(res - 1);
  auto at = [&](int x, int z) {
    return origin + Vec3(x * cellX, builtHeights_[static_cast<size_t>(z * res + x)] * s.y, z * cellZ);
  };
  // A segment is added only where a whole stride fits, which keeps both of its ends inside the
  // row.
  for (int z = 0; z < res; z += stride)
    for (int x = 0; x + stride < res; x += stride) out.push_back({at(x, z), at(x + stride, z), color});
  for (int x = 0; x < res; x += stride)
    for (int z = 0; z + stride < res; z += stride) out.push_back({at(x, z), at(x, z + stride), color});
}

}  // namespace tf
