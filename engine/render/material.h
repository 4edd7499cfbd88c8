#pragma once
// Surface look of one submesh: base colour (alpha below 1 draws blended), an optional texture by
// asset name (see texture_library.h), its tiling, and an emission colour added after lighting.

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/render/texture.h"

namespace tf {

class TextureLibrary;

struct Material {
  Color color{1, 1, 1, 1};
  std::string texture;
  Vec2 tiling{1, 1};
  Color emission{0, 0, 0, 1};
  /// Ignores the light (colour and texture as they are, still fogged).
  bool unlit = false;

  static void Describe(RecordBuilder<Material>& b) {
    b.Field("color", &Material::color)
        .Field("texture", &Material::texture)
        .Field("tiling", &Material::tiling)
        .Field("emission", &Material::emission)
        .Field("unlit", &Material::unlit);
  }

  /// The texture to sample (white when none is named), resolved once per name change.
  const Texture* ResolveTexture(TextureLibrary& library) const;
  /// Uses `texture` directly (a decoded image, a render of code), overriding the name.
  void SetTexture(std::shared_ptr<Texture> texture);

 private:
  mutable std::shared_ptr<Texture> resolved_;
  mutable std::string resolvedName_;
  mutable bool resolvedOnce_ = false;
  bool overridden_ = false;
};

}  // namespace tf
