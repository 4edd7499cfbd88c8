#pragma once
// Built-in UI sprites drawn procedurally into the atlas at start-up: solid white, rounded panels
// (nine-sliced), circles, rings, a soft shadow and a few icons. Any other sprite name is an asset
// texture the renderer loads by name.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ui/ui_textures.h"

namespace tf {

/// Where a sprite's pixels are and how it slices.
struct SpriteInfo {
  UiTextureKey texture = 0;
  UvRect uv;
  /// Nine-slice borders in sprite pixels: left, bottom, right, top (zero: no slicing).
  Vec4 border{0};
  /// Size in pixels (unknown for asset textures: zero).
  Vec2 size{0};
  bool builtIn = false;
};

class UiSprites {
 public:
  explicit UiSprites(UiTextures& textures);

  /// A built-in sprite ("ui/rounded"), an asset texture by name, or solid white for "".
  SpriteInfo Resolve(std::string_view name) const;
  /// The built-in sprite, or null.
  const SpriteInfo* FindBuiltIn(std::string_view name) const;
  /// The plain white sprite solid rectangles and text backgrounds use.
  const SpriteInfo& White() const { return white_; }
  /// The uv of a fully white texel (for flat-coloured triangles).
  Vec2 WhiteTexel() const { return whiteTexel_; }
  /// Names of every built-in sprite, in build order.
  const std::vector<std::string>& BuiltInNames() const { return names_; }

 private:
  UiTextures& textures_;
  std::unordered_map<std::string, SpriteInfo, StringHash, std::equal_to<>> builtIn_;
  std::vector<std::string> names_;
  SpriteInfo white_;
  Vec2 whiteTexel_{0};
};

}  // namespace tf
