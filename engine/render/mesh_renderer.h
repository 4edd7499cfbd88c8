#pragma once
// Draws a mesh at its object's transform: a code-made mesh (SetMesh), else a named mesh from the
// world's MeshLibrary (`mesh`), else a procedural `primitive`. Submesh i uses materials[i] (the last
// material serves any submesh beyond the list; no material draws white).

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/primitives.h"

namespace tf {

template <class T>
class ClassBuilder;

class MeshRenderer : public Component {
  TF_COMPONENT(MeshRenderer, Component)

 public:
  PrimitiveType primitive = PrimitiveType::Box;
  std::string mesh;
  std::vector<Material> materials;
  /// Lit and fogged per vertex at any size on screen, not only when small: for large surfaces
  /// whose normals turn little across a triangle (a terrain's gentle slopes), where per-pixel
  /// lighting costs a software rasteriser much and shows little.
  bool lightPerVertex = false;

  /// Draws `mesh` (made by code) instead of the named mesh or primitive; null undoes it.
  void SetMesh(std::shared_ptr<Mesh> mesh);
  /// The mesh drawn this frame, or null (nothing to draw; a missing name is logged once).
  const Mesh* ResolveMesh();
  /// The same at a level of detail: primitives have coarser versions, other meshes do not.
  const Mesh* ResolveMesh(int lod);
  /// The material for submesh `i`, or null when the list is empty.
  const Material* MaterialFor(int i) const;

  static void Describe(ClassBuilder<MeshRenderer>& b);

 private:
  std::shared_ptr<Mesh> custom_;
  std::shared_ptr<Mesh> resolved_;
  std::string resolvedName_;
  PrimitiveType resolvedPrimitive_ = PrimitiveType::None;
  bool resolvedOnce_ = false;
};

}  // namespace tf
