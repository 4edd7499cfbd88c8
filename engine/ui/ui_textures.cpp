/*
 * Packs small images into square atlas pages held in CPU memory, and hands out keys for those
 * pages and for textures known only by asset name. Both kinds live in entries_, where a key is
 * simply an index; nothing is ever removed, so a key stays good as long as the table does. A
 * caller reserves a slot with Allocate, fills it with Write and turns it into texture coordinates
 * with UvOf.
 */
#include "engine/ui/ui_textures.h"

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"

namespace tf {

namespace {
constexpr int kPadding = 1;  // empty texels between slots so filtering never reads a neighbour
}

UiTextures::UiTextures() { AddPage(); }

UiTextureKey UiTextures::AddPage() {
  auto entry = std::make_unique<UiTexture>();
  entry->name = "ui-atlas-" + std::to_string(pages_.size());
  entry->image = std::make_unique<UiImage>();
  entry->image->width = kPageSize;
  entry->image->height = kPageSize;
  // Zero-filled, so the padding between slots stays fully transparent.
  entry->image->rgba.assign(static_cast<size_t>(kPageSize) * kPageSize * 4, 0);
  entry->image->version = 1;
  const UiTextureKey key = static_cast<UiTextureKey>(entries_.size());
  entries_.push_back(std::move(entry));
  pages_.push_back({key, kPadding, kPadding, 0});
  return key;
}

UiTextureKey UiTextures::ForAsset(std::string_view name) {
  auto it = assets_.find(name);
  if (it != assets_.end()) return it->second;
  auto entry = std::make_unique<UiTexture>();
  entry->name = std::string(name);
  const UiTextureKey key = static_cast<UiTextureKey>(entries_.size());
  entries_.push_back(std::move(entry));
  assets_.emplace(std::string(name), key);
  return key;
}

// With two 500-wide slots of heights 20 and 30, shelfX goes 1, 502, 1003; a third 500-wide one
// would end past 1024, so shelfY moves to 1 + 30 + 1 = 32. A failed call may already have moved
// the shelf.
bool UiTextures::Fit(Page& page, int w, int h, AtlasSlot& out) {
  // Shelf packing: rows of slots, a new row when the current one is full.
  if (page.shelfX + w + kPadding > kPageSize) {
    page.shelfY += page.shelfHeight + kPadding;
    page.shelfX = kPadding;
    page.shelfHeight = 0;
  }
  if (page.shelfY + h + kPadding > kPageSize || w + 2 * kPadding > kPageSize) return false;
  out = {page.key, page.shelfX, page.shelfY, w, h, true};
  page.shelfX += w + kPadding;
  page.shelfHeight = std::max(page.shelfHeight, h);
  return true;
}

AtlasSlot UiTextures::Allocate(int width, int height) {
  AtlasSlot slot;
  if (width <= 0 || height <= 0) return slot;
  if (width + 2 * kPadding > kPageSize || height + 2 * kPadding > kPageSize) {
    log::Error("ui: atlas request of " + std::to_string(width) + "x" + std::to_string(height) +
               " does not fit a page");
    return slot;
  }
  // Only the newest page is tried, so room left on earlier pages stays unused.
  if (Fit(pages_.back(), width, height, slot)) return slot;
  AddPage();
  // Cannot fail: the size check above allows at most 1022 texels a side, which an empty page
  // holds.
  Fit(pages_.back(), width, height, slot);
  return slot;
}

// `rgba` must hold width * height * 4 bytes with no gaps between rows, since only the destination
// steps by the page's width.
void UiTextures::Write(const AtlasSlot& slot, const uint8_t* rgba) {
  if (!slot.valid) return;
  UiImage& img = *entries_[slot.texture]->image;
  for (int row = 0; row < slot.height; ++row) {
    uint8_t* dst = img.rgba.data() + (static_cast<size_t>(slot.y + row) * img.width + slot.x) * 4;
    std::memcpy(dst, rgba + static_cast<size_t>(row) * slot.width * 4, static_cast<size_t>(slot.width) * 4);
  }
  ++img.version;
}

UvRect UiTextures::UvOf(const AtlasSlot& slot) const {
  const float inv = 1.0f / kPageSize;
  return {slot.x * inv, slot.y * inv, (slot.x + slot.width) * inv, (slot.y + slot.height) * inv};
}

Vec2 UiTextures::TexelCenter(UiTextureKey, int x, int y) const {
  const float inv = 1.0f / kPageSize;
  return {(x + 0.5f) * inv, (y + 0.5f) * inv};
}

}  // namespace tf
