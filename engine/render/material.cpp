/*
 * Picks the texture a material samples: one set directly wins, otherwise the name is looked up and
 * the result kept until the name changes.
 */
#include "engine/render/material.h"

#include "engine/render/texture_library.h"

namespace tf {

const Texture* Material::ResolveTexture(TextureLibrary& library) const {
  if (overridden_ && resolved_) return resolved_.get();
  if (!resolvedOnce_ || resolvedName_ != texture) {
    resolved_ = texture.empty() ? TextureLibrary::White() : library.Get(texture);
    resolvedName_ = texture;
    resolvedOnce_ = true;
  }
  return resolved_.get();
}

void Material::SetTexture(std::shared_ptr<Texture> t) {
  resolved_ = std::move(t);
  overridden_ = resolved_ != nullptr;
  // After a null texture this makes the next resolve look the name up again.
  resolvedOnce_ = false;
}

}  // namespace tf
