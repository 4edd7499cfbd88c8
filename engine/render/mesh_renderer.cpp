/*
 * Chooses what an object draws, trying the custom mesh, then the named mesh, then the primitive,
 * and keeps the last lookup until the name or primitive changes or SetMesh is called.
 */
#include "engine/render/mesh_renderer.h"

#include <algorithm>

#include "engine/core/component_registration.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/mesh_library.h"

namespace tf {

TF_REGISTER_COMPONENT(MeshRenderer);

void MeshRenderer::Describe(ClassBuilder<MeshRenderer>& b) {
  b.Field("primitive", &MeshRenderer::primitive).Field("mesh", &MeshRenderer::mesh).Field("materials", &MeshRenderer::materials)
      .Field("lightPerVertex", &MeshRenderer::lightPerVertex);
}

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> m) {
  custom_ = std::move(m);
  resolvedOnce_ = false;
}

const Mesh* MeshRenderer::ResolveMesh() {
  if (custom_) return custom_.get();
  if (resolvedOnce_ && resolvedPrimitive_ == primitive && resolvedName_ == mesh) return resolved_.get();
  // Set before the lookup, so a failed one is kept as null too and its error is not logged again
  // on the next call.
  resolvedOnce_ = true;
  resolvedPrimitive_ = primitive;
  resolvedName_ = mesh;
  if (mesh.empty()) {
    resolved_ = PrimitiveMesh(primitive);
  } else {
    resolved_ = world().State<MeshLibrary>().Find(mesh);
    if (!resolved_) log::Error("MeshRenderer on '" + gameObject().Path() + "': no mesh named '" + mesh + "'");
  }
  return resolved_.get();
}

const Mesh* MeshRenderer::ResolveMesh(int lod) {
  const Mesh* full = ResolveMesh();
  // Only primitives go on to a coarser version; a null full mesh stops here as well.
  if (lod <= 0 || custom_ || !mesh.empty() || !full) return full;
  return PrimitiveMesh(primitive, lod).get();
}

const Material* MeshRenderer::MaterialFor(int i) const {
  if (materials.empty()) return nullptr;
  // The pointer aims into the vector, so resizing materials can invalidate it.
  return &materials[static_cast<size_t>(std::clamp(i, 0, static_cast<int>(materials.size()) - 1))];
}

}  // namespace tf
