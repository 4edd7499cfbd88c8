/*
 * Buckets collider bounds into square x-z cells packed in one array by a counting sort. Add only
 * appends to the per-slot arrays; Build sizes the grid from all of them and fills the cells, so it
 * must run before queries see new items. Remove clears just the owner and leaves the copied
 * entries in place.
 */
#include "engine/physics/static_grid.h"

#include <cmath>

namespace tf {

namespace {
constexpr int kMaxCellsPerAxis = 1024;
constexpr int kMaxCellsPerItem = 16;  // larger items go to the list tested on every query
}  // namespace

void StaticGrid::Clear() {
  items_.clear();
  owners_.clear();
  shapes_.clear();
  cells_.clear();
  big_.clear();
  cellStart_.assign(1, 0);
  live_ = 0;
  width_ = height_ = 0;
}

int StaticGrid::Add(Collider* collider, const Vec3& min, const Vec3& max, uint32_t group, bool trigger,
                    const QueryShape& shape) {
  // The slot indexes all three per-slot arrays, and its top bit must stay free for the trigger
  // flag.
  const auto slot = static_cast<uint32_t>(owners_.size());
  items_.push_back({min.x, min.y, min.z, max.x, max.y, max.z, group, slot | (trigger ? kTriggerBit : 0u)});
  owners_.push_back(collider);
  shapes_.push_back(shape);
  ++live_;
  return static_cast<int>(slot);
}

void StaticGrid::Remove(int slot) {
  // A slot already removed is ignored, so live_ drops once per slot.
  if (slot < 0 || static_cast<size_t>(slot) >= owners_.size() || !owners_[static_cast<size_t>(slot)]) return;
  owners_[static_cast<size_t>(slot)] = nullptr;
  --live_;
}

void StaticGrid::Build() {
  cells_.clear();
  big_.clear();
  width_ = height_ = 0;
  cellStart_.assign(1, 0);
  if (items_.empty()) return;
  float minX = items_[0].minX, maxX = items_[0].maxX, minZ = items_[0].minZ, maxZ = items_[0].maxZ;
  for (const Entry& e : items_) {
    minX = std::min(minX, e.minX);
    maxX = std::max(maxX, e.maxX);
    minZ = std::min(minZ, e.minZ);
    maxZ = std::max(maxZ, e.maxZ);
  }
  const float dx = std::max(maxX - minX, 1e-3f), dz = std::max(maxZ - minZ, 1e-3f);
  // About four items a cell on an even spread; never more cells than the axis limit.
  float cell = std::sqrt(dx * dz * 4.0f / static_cast<float>(items_.size()));
  // For example, 100 items over 50 by 50 give a cell of 10, and so 6 by 6 cells with the extra one
  // for the far edge.
  cell = std::max({cell, dx / kMaxCellsPerAxis, dz / kMaxCellsPerAxis, 1e-3f});
  originX_ = minX;
  originZ_ = minZ;
  invCell_ = 1.0f / cell;
  width_ = std::min(static_cast<int>(dx * invCell_) + 1, kMaxCellsPerAxis);
  height_ = std::min(static_cast<int>(dz * invCell_) + 1, kMaxCellsPerAxis);

  const size_t cellCount = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  cellStart_.assign(cellCount + 1, 0);
  auto span = [&](const Entry& e, int& x0, int& x1, int& z0, int& z1) {
    x0 = CellX(e.minX);
    x1 = CellX(e.maxX);
    z0 = CellZ(e.minZ);
    z1 = CellZ(e.maxZ);
    // An item over 4 by 4 cells is still bucketed; one over 5 by 4 goes to big_.
    return (x1 - x0 + 1) * (z1 - z0 + 1) <= kMaxCellsPerItem;
  };
  int x0, x1, z0, z1;
  for (const Entry& e : items_) {
    if (!span(e, x0, x1, z0, z1)) continue;
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) ++cellStart_[static_cast<size_t>(z) * static_cast<size_t>(width_) + x + 1];
  }
  // Counts were stored one place ahead, so the running sum turns them into starts: 0, 2, 0, 3
  // becomes 0, 2, 2, 5.
  for (size_t i = 1; i <= cellCount; ++i) cellStart_[i] += cellStart_[i - 1];
  cells_.resize(cellStart_[cellCount]);
  // Filling advances this copy, leaving cellStart_ intact for queries.
  cursor_.assign(cellStart_.begin(), cellStart_.end() - 1);
  for (const Entry& e : items_) {
    if (!span(e, x0, x1, z0, z1)) {
      big_.push_back(e);
      continue;
    }
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) cells_[cursor_[static_cast<size_t>(z) * static_cast<size_t>(width_) + x]++] = e;
  }
}

}  // namespace tf
