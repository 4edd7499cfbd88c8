#pragma once
// A sprite in the world: a texture (or a rect of it) drawn as a quad in its object's local XY
// plane, one world unit per `pixelsPerUnit` texels, tinted by `color` and alpha blended. Sprites
// draw after opaque meshes, in ascending sortingOrder, then farthest first.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/rect.h"
#include "engine/render/texture.h"

namespace tf {

class TextureLibrary;
template <class T>
class ClassBuilder;

class SpriteRenderer : public Component {
  TF_COMPONENT(SpriteRenderer, Component)

 public:
  /// Texture asset name (see texture_library.h); empty draws nothing (a picture slot left blank).
  std::string sprite;
  /// Part of the texture in texels (x, y from the bottom-left, width, height); zero size = all.
  Vec4 rect{0, 0, 0, 0};
  float pixelsPerUnit = 100;
  /// Point of the sprite at the object's origin, (0,0) bottom-left to (1,1) top-right.
  Vec2 pivot{0.5f, 0.5f};
  Color color{1, 1, 1, 1};
  int sortingOrder = 0;
  bool flipX = false;
  bool flipY = false;

  /// Shows `texture` directly (a decoded or generated image) instead of the named sprite.
  void SetTexture(std::shared_ptr<Texture> texture);
  /// The texture drawn (magenta when the name resolves to nothing, white when empty).
  const Texture* ResolveTexture(TextureLibrary& library);
  /// Whether there is no picture to draw: no name and no texture given directly.
  bool Blank() const { return sprite.empty() && !custom_; }
  /// The sprite's uv rect within its texture.
  static Rect UvRect(const Texture& texture, const Vec4& texelRect);
  /// Size in world units (before the transform's scale).
  static Vec2 WorldSize(const Texture& texture, const Vec4& texelRect, float pixelsPerUnit);

  static void Describe(ClassBuilder<SpriteRenderer>& b);

 private:
  std::shared_ptr<Texture> custom_;
  std::shared_ptr<Texture> resolved_;
  std::string resolvedName_;
  bool resolvedOnce_ = false;
};

}  // namespace tf
