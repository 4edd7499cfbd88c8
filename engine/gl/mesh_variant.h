#pragma once
// Which build of the mesh shader draws a batch: with a texture fetch only when the material has a
// texture of its own (an untextured material samples the white texture otherwise, for nothing),
// and lit per vertex when the render system found the object small on screen.

#include "engine/render/renderer.h"
#include "engine/render/texture_library.h"

namespace tf {

struct MeshVariant {
  bool textured = false;
  bool vertexLit = false;

  static constexpr int kCount = 4;
  /// Index into the renderer's programs and gl_shaders::kMeshVariantDefines.
  int Index() const { return (textured ? 1 : 0) + (vertexLit ? 2 : 0); }
  bool operator==(const MeshVariant&) const = default;
};

inline MeshVariant MeshVariantFor(const MeshBatch& batch) {
  return {batch.texture != nullptr && batch.texture != TextureLibrary::White().get(), batch.vertexLit};
}

}  // namespace tf
