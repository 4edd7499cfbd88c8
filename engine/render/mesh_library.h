#pragma once
// Meshes made by code (terrain, creature bodies) under a name that MeshRenderer.mesh refers to.
// Use world.State<MeshLibrary>(). A name nobody registered is built from its mesh recipe
// (mesh_recipes.h) on first use and kept.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/mesh.h"
#include "engine/render/mesh_recipes.h"

namespace tf {

class MeshLibrary {
 public:
  /// Makes `mesh` answer to `name`, replacing what was there.
  void Register(std::string name, std::shared_ptr<Mesh> mesh) { byName_[std::move(name)] = std::move(mesh); }
  /// The mesh named `name` (registered, or made from the recipe of that name), or null.
  std::shared_ptr<Mesh> Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    if (it != byName_.end()) return it->second;
    MeshRecipe recipe = FindMeshRecipe(name);
    if (!recipe) return nullptr;
    auto made = recipe();
    byName_[std::string(name)] = made;
    return made;
  }
  void Clear() { byName_.clear(); }

 private:
  // Mutable: a recipe's mesh is made on first lookup and kept.
  mutable std::unordered_map<std::string, std::shared_ptr<Mesh>> byName_;
};

}  // namespace tf
