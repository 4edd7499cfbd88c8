#pragma once
// Bounds of colliders that stay put, bucketed in a flat x-z grid stored as one array sorted by
// cell. A query over a small area reads a few contiguous runs of it instead of walking a tree
// of scattered nodes (a sphere query among thousands of colliders is bound by that walk).

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/query_shape.h"

namespace tf {

class Collider;

class StaticGrid {
 public:
  /// Empties the grid, keeping its memory.
  void Clear();
  /// Adds a collider's world bounds and shape and returns its slot; queries find it after Build.
  int Add(Collider* collider, const Vec3& min, const Vec3& max, uint32_t group, bool trigger,
          const QueryShape& shape);
  /// Buckets everything added since Clear.
  void Build();
  /// Forgets a slot (its collider left the world or moved); queries skip it from now on.
  void Remove(int slot);

  size_t liveCount() const { return live_; }
  size_t deadCount() const { return owners_.size() - live_; }

  /// Calls visit(Collider*, const QueryShape&) once for every collider whose bounds overlap
  /// [min, max], whose group is in `mask`, and which is not a trigger unless `withTriggers`.
  template <class Visit>
  void Query(const Vec3& min, const Vec3& max, uint32_t mask, bool withTriggers, Visit&& visit) const {
    auto accept = [&](const Entry& e) {
      return e.minX <= max.x && e.maxX >= min.x && e.minZ <= max.z && e.maxZ >= min.z && e.minY <= max.y &&
             e.maxY >= min.y && (e.group & mask) && (withTriggers || !(e.slot & kTriggerBit));
    };
    auto report = [&](uint32_t slot) {
      if (Collider* c = owners_[slot]) visit(c, shapes_[slot]);
    };
    for (const Entry& e : big_)
      if (accept(e)) report(e.slot & ~kTriggerBit);
    if (width_ == 0) return;
    const int x0 = CellX(min.x), x1 = CellX(max.x), z0 = CellZ(min.z), z1 = CellZ(max.z);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        const size_t cell = static_cast<size_t>(z) * static_cast<size_t>(width_) + static_cast<size_t>(x);
        for (uint32_t i = cellStart_[cell], end = cellStart_[cell + 1]; i < end; ++i) {
          const Entry& e = cells_[i];
          if (!accept(e)) continue;
          // An entry in several cells is reported from the first cell it shares with the query.
          if (CellX(std::max(e.minX, min.x)) != x || CellZ(std::max(e.minZ, min.z)) != z) continue;
          report(e.slot & ~kTriggerBit);
        }
      }
  }

 private:
  static constexpr uint32_t kTriggerBit = 0x80000000u;
  struct Entry {
    float minX, minY, minZ, maxX, maxY, maxZ;
    uint32_t group;
    uint32_t slot;  // with kTriggerBit set for triggers
  };
  int CellX(float x) const {
    return static_cast<int>(std::clamp((x - originX_) * invCell_, 0.0f, static_cast<float>(width_ - 1)));
  }
  int CellZ(float z) const {
    return static_cast<int>(std::clamp((z - originZ_) * invCell_, 0.0f, static_cast<float>(height_ - 1)));
  }

  std::vector<Entry> items_;        // one per slot, as added
  std::vector<Collider*> owners_;   // per slot; null once removed
  std::vector<QueryShape> shapes_;  // per slot
  std::vector<Entry> cells_;        // copies of the items, row-major by cell
  std::vector<uint32_t> cellStart_; // where each cell's run begins in cells_ (one extra at the end)
  std::vector<uint32_t> cursor_;    // build scratch
  std::vector<Entry> big_;          // items spanning many cells, tested on every query
  size_t live_ = 0;
  float originX_ = 0, originZ_ = 0, invCell_ = 1;
  int width_ = 0, height_ = 0;
};

}  // namespace tf
