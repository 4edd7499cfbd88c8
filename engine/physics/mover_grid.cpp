/*
 * Files the boxes of colliders in a flat grid over x and z; height is stored but plays no part in
 * choosing cells. An item keeps its slot until removed and gets one filing, a linked-list node, in
 * each cell it covers, or goes to big_ when it covers too many. Freed slots and filings are
 * reused.
 */
#include "engine/physics/mover_grid.h"

#include <cassert>

namespace tf {

namespace {
// Both ends are inclusive, so x 2 to 4 and z 0 to 1 make 3 * 2 = 6 cells; 64-bit arithmetic keeps
// wide ranges from overflowing.
bool TooBig(int x0, int x1, int z0, int z1) {
  return (int64_t{x1} - x0 + 1) * (int64_t{z1} - z0 + 1) > MoverGrid::kMaxCellsPerItem;
}
}  // namespace

int MoverGrid::Add(Collider* collider, const Vec3& min, const Vec3& max, uint32_t group, bool trigger) {
  assert(collider);
  if (cellHead_.empty()) cellHead_.assign(static_cast<size_t>(kCellsPerAxis) * kCellsPerAxis, kNone);
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(items_.size());
    items_.emplace_back();
  }
  items_[slot] = {min.x, min.y, min.z, max.x, max.y, max.z, collider, group, trigger, 0, 0, 0, 0};
  File(slot);
  ++live_;
  return static_cast<int>(slot);
}

void MoverGrid::Move(int slot, const Vec3& min, const Vec3& max) {
  assert(slot >= 0 && static_cast<size_t>(slot) < items_.size() && items_[static_cast<size_t>(slot)].collider);
  const auto s = static_cast<uint32_t>(slot);
  Item& e = items_[s];
  e.minX = min.x;
  e.minY = min.y;
  e.minZ = min.z;
  e.maxX = max.x;
  e.maxY = max.y;
  e.maxZ = max.z;
  const int x0 = Cell(min.x), x1 = Cell(max.x), z0 = Cell(min.z), z1 = Cell(max.z);
  const bool big = TooBig(x0, x1, z0, z1);
  // The new bounds are already stored, so an item that stays in the same cells, or stays too big,
  // needs no refiling.
  if (big ? e.x0 == kBig : (e.x0 == x0 && e.x1 == x1 && e.z0 == z0 && e.z1 == z1)) return;
  // Unfile reads the old cell range, so it must run before File overwrites it.
  Unfile(s);
  File(s);
}

void MoverGrid::Remove(int slot) {
  assert(slot >= 0 && static_cast<size_t>(slot) < items_.size() && items_[static_cast<size_t>(slot)].collider);
  const auto s = static_cast<uint32_t>(slot);
  Unfile(s);
  // A null collider marks the slot free; the item stays in items_ so that other slots keep their
  // numbers.
  items_[s].collider = nullptr;
  freeSlots_.push_back(s);
  --live_;
}

void MoverGrid::File(uint32_t slot) {
  Item& e = items_[slot];
  const int x0 = Cell(e.minX), x1 = Cell(e.maxX), z0 = Cell(e.minZ), z1 = Cell(e.maxZ);
  if (TooBig(x0, x1, z0, z1)) {
    e.x0 = kBig;
    big_.push_back(slot);
    return;
  }
  e.x0 = x0;
  e.x1 = x1;
  e.z0 = z0;
  e.z1 = z1;
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      uint32_t f = freeFiling_;
      if (f != kNone) {
        freeFiling_ = filings_[f].next;
      } else {
        f = static_cast<uint32_t>(filings_.size());
        filings_.emplace_back();
      }
      uint32_t& head = cellHead_[Index(x, z)];
      filings_[f] = {slot, head};
      head = f;
    }
}

void MoverGrid::Unfile(uint32_t slot) {
  const Item& e = items_[slot];
  if (e.x0 == kBig) {
    std::erase(big_, slot);
    return;
  }
  for (int z = e.z0; z <= e.z1; ++z)
    for (int x = e.x0; x <= e.x1; ++x) {
      // Holding the address of the link rather than the node lets a head and a middle filing be
      // taken out the same way.
      uint32_t* link = &cellHead_[Index(x, z)];
      while (*link != kNone && filings_[*link].slot != slot) link = &filings_[*link].next;
      assert(*link != kNone);
      const uint32_t f = *link;
      *link = filings_[f].next;
      filings_[f].next = freeFiling_;
      freeFiling_ = f;
    }
}

}  // namespace tf
