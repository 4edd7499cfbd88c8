#pragma once
// Meshes made by code (terrain, creature bodies) under a name that MeshRenderer.mesh refers to.
// Use world.State<MeshLibrary>().

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/mesh.h"

namespace tf {

class MeshLibrary {
 public:
  /// Makes `mesh` answer to `name`, replacing what was there.
  void Register(std::string name, std::shared_ptr<Mesh> mesh) { byName_[std::move(name)] = std::move(mesh); }
  /// The mesh named `name`, or null.
  std::shared_ptr<Mesh> Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
  }
  void Clear() { byName_.clear(); }

 private:
  std::unordered_map<std::string, std::shared_ptr<Mesh>> byName_;
};

}  // namespace tf
