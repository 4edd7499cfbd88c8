/*
 * Supplies what is needed to draw a sprite's quad: ResolveTexture picks the texture, with one set
 * directly winning over the named one, and UvRect and WorldSize turn the same texel rect into uv
 * and world units.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/core/component_registration.h"
#include "engine/render/texture_library.h"

namespace tf {

TF_REGISTER_COMPONENT(SpriteRenderer);

void SpriteRenderer::Describe(ClassBuilder<SpriteRenderer>& b) {
  b.Field("sprite", &SpriteRenderer::sprite)
      .Field("rect", &SpriteRenderer::rect)
      .Field("pixelsPerUnit", &SpriteRenderer::pixelsPerUnit)
      .Field("pivot", &SpriteRenderer::pivot)
      .Field("color", &SpriteRenderer::color)
      .Field("sortingOrder", &SpriteRenderer::sortingOrder)
      .Field("flipX", &SpriteRenderer::flipX)
      .Field("flipY", &SpriteRenderer::flipY);
}

void SpriteRenderer::SetTexture(std::shared_ptr<Texture> texture) { custom_ = std::move(texture); }

const Texture* SpriteRenderer::ResolveTexture(TextureLibrary& library) {
  if (custom_) return custom_.get();
  // Looks the name up again only when it changes. The flag covers the first call with an empty
  // name, which already equals resolvedName_ and would otherwise return null.
  if (!resolvedOnce_ || resolvedName_ != sprite) {
    resolved_ = sprite.empty() ? TextureLibrary::White() : library.Get(sprite);
    resolvedName_ = sprite;
    resolvedOnce_ = true;
  }
  return resolved_.get();
}

Rect SpriteRenderer::UvRect(const Texture& t, const Vec4& r) {
  if (r.z <= 0 || r.w <= 0 || t.width() <= 0 || t.height() <= 0) return {0, 0, 1, 1};
  const float w = static_cast<float>(t.width()), h = static_cast<float>(t.height());
  return {r.x / w, r.y / h, r.z / w, r.w / h};
}

Vec2 SpriteRenderer::WorldSize(const Texture& t, const Vec4& r, float ppu) {
  const float scale = ppu > 0 ? 1.0f / ppu : 0.01f;
  // A 200 x 50 texel rect at 100 pixels per unit is 2 x 0.5 units.
  if (r.z > 0 && r.w > 0) return Vec2(r.z, r.w) * scale;
  return Vec2(static_cast<float>(t.width()), static_cast<float>(t.height())) * scale;
}

}  // namespace tf
