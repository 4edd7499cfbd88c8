#pragma once
// The textures a UI draw list refers to: atlas pages the UI builds on the CPU (procedural sprites
// and baked glyphs share them, so a whole HUD needs few draw calls) and assets named by the scene,
// which the renderer loads itself.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ui/draw_list.h"

namespace tf {

/// Lets string-keyed maps be searched with a string_view without building a string.
struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

/// CPU pixels, RGBA8, rows top to bottom. `version` grows on every change (re-upload when it does).
struct UiImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  uint64_t version = 0;
};

/// One entry of the table: an atlas page (image set) or an asset loaded by name (image null).
struct UiTexture {
  std::string name;
  std::unique_ptr<UiImage> image;
};

/// Where an allocation landed inside the atlas.
struct AtlasSlot {
  UiTextureKey texture = 0;
  int x = 0, y = 0, width = 0, height = 0;
  bool valid = false;
};

class UiTextures {
 public:
  static constexpr int kPageSize = 1024;

  UiTextures();
  UiTextures(const UiTextures&) = delete;
  UiTextures& operator=(const UiTextures&) = delete;

  /// The key of an asset texture by name, added on first use.
  UiTextureKey ForAsset(std::string_view name);
  /// Reserves a `width` x `height` area on an atlas page (a new page when the current ones are full).
  AtlasSlot Allocate(int width, int height);
  /// Writes RGBA8 pixels into an allocated slot and bumps the page's version.
  void Write(const AtlasSlot& slot, const uint8_t* rgba);
  /// The uv rect of a slot's exact edges (the padding around slots keeps neighbours out).
  UvRect UvOf(const AtlasSlot& slot) const;
  /// The uv of one pixel's centre on a page (for the white texel solid quads use).
  Vec2 TexelCenter(UiTextureKey page, int x, int y) const;

  const UiTexture& Get(UiTextureKey key) const { return *entries_[key]; }
  size_t size() const { return entries_.size(); }
  /// Number of atlas pages built so far.
  int PageCount() const { return static_cast<int>(pages_.size()); }

 private:
  struct Page {
    UiTextureKey key = 0;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
  };
  UiTextureKey AddPage();
  bool Fit(Page& page, int w, int h, AtlasSlot& out);

  std::vector<std::unique_ptr<UiTexture>> entries_;
  std::vector<Page> pages_;
  std::unordered_map<std::string, UiTextureKey, StringHash, std::equal_to<>> assets_;
};

}  // namespace tf
