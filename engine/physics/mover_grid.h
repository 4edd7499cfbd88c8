#pragma once
// Bounds of the colliders that move (bodies, controllers, statics the game moves), filed in a
// flat x-z grid of fixed cells that wraps around, so any position has a cell without knowing the
// level's extent. A mover is re-filed only when its bounds leave the cells they covered; a query
// over a small area reads the short lists of a few cells and the dense bounds array instead of
// walking a tree whose nodes are scattered over memory (a crowd of controllers, each gathering
// its neighbours every move, is bound by that walk).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace tf {

class Collider;

class MoverGrid {
 public:
  static constexpr float kCellSize = 4.0f;
  static constexpr int kCellsPerAxis = 64;  // the grid repeats every 256 units
  static constexpr int kMaxCellsPerItem = 16;  // larger movers go to the list tested on every query

  /// Files a collider's world bounds and returns its slot.
  int Add(Collider* collider, const Vec3& min, const Vec3& max, uint32_t group, bool trigger);
  /// New bounds for a slot; re-filed only when they cover other cells than before.
  void Move(int slot, const Vec3& min, const Vec3& max);
  /// Forgets a slot; it may be handed out again by Add.
  void Remove(int slot);

  size_t liveCount() const { return live_; }

  /// Calls visit(Collider*) once for every collider whose bounds overlap [min, max], whose group
  /// is in `mask` and which is not a trigger unless `withTriggers`.
  template <class Visit>
  void Query(const Vec3& min, const Vec3& max, uint32_t mask, bool withTriggers, Visit&& visit) const {
    auto accept = [&](const Item& e) {
      return e.minX <= max.x && e.maxX >= min.x && e.minZ <= max.z && e.maxZ >= min.z && e.minY <= max.y &&
             e.maxY >= min.y && (e.group & mask) && (withTriggers || !e.trigger);
    };
    for (uint32_t slot : big_)
      if (accept(items_[slot])) visit(items_[slot].collider);
    if (live_ == big_.size()) return;
    const int x0 = Cell(min.x), x1 = Cell(max.x), z0 = Cell(min.z), z1 = Cell(max.z);
    if (x1 - x0 >= kCellsPerAxis || z1 - z0 >= kCellsPerAxis) {
      // Wider than the whole grid: every cell would be read more than once.
      for (const Item& e : items_)
        if (e.collider && e.x0 != kBig && accept(e)) visit(e.collider);
      return;
    }
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x)
        for (uint32_t f = cellHead_[Index(x, z)]; f != kNone; f = filings_[f].next) {
          const Item& e = items_[filings_[f].slot];
          if (!accept(e)) continue;
          // A mover in several cells is reported from the first cell it shares with the query.
          if (std::max(e.x0, x0) != x || std::max(e.z0, z0) != z) continue;
          visit(e.collider);
        }
  }

 private:
  static constexpr int kBig = INT32_MIN;  // x0 of an item on the big list
  static constexpr uint32_t kNone = UINT32_MAX;
  // One mover in one cell: cells are lists threaded through one pool, so filing a mover in a
  // cell it never visited takes no memory once the pool has reached the crowd's size.
  struct Filing {
    uint32_t slot;
    uint32_t next;  // next filing of the cell, or of the free list
  };
  struct Item {
    float minX, minY, minZ, maxX, maxY, maxZ;
    Collider* collider;  // null for a free slot
    uint32_t group;
    bool trigger;
    int x0, z0, x1, z1;  // cells covered (unwrapped), or x0 == kBig
  };
  static int Cell(float v) {
    // Clamped so far-off or huge bounds stay within int range (they cover many cells anyway).
    return static_cast<int>(std::floor(std::clamp(v, -1e8f, 1e8f) * (1.0f / kCellSize)));
  }
  static size_t Index(int x, int z) {
    constexpr int wrap = kCellsPerAxis - 1;
    return static_cast<size_t>(z & wrap) * kCellsPerAxis + static_cast<size_t>(x & wrap);
  }
  void File(uint32_t slot);
  void Unfile(uint32_t slot);

  std::vector<Item> items_;                   // per slot
  std::vector<uint32_t> freeSlots_;
  std::vector<uint32_t> cellHead_;            // first filing per cell; made with the first mover
  std::vector<Filing> filings_;
  uint32_t freeFiling_ = kNone;
  std::vector<uint32_t> big_;                 // slots of the movers spanning too many cells
  size_t live_ = 0;
};

}  // namespace tf
