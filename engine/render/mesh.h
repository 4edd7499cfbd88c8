#pragma once
// Triangle meshes: vertices with normal, uv and colour, indices split into submeshes (submesh i is
// drawn with material i), and local bounds for culling. Front faces wind clockwise as seen from
// outside (the left-handed convention of the engine).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/render_resource.h"

namespace tf {

struct MeshVertex {
  Vec3 position{0};
  Vec3 normal{0, 1, 0};
  Vec2 uv{0};
  std::array<uint8_t, 4> color{255, 255, 255, 255};
};

struct SubMesh {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

class Mesh final : public RenderResource {
 public:
  static std::shared_ptr<Mesh> Create(std::string name = {}) { return std::shared_ptr<Mesh>(new Mesh(std::move(name))); }

  const std::string& name() const { return name_; }
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  /// When empty, the whole index list is one submesh.
  std::vector<SubMesh> submeshes;

  int SubMeshCount() const { return submeshes.empty() ? 1 : static_cast<int>(submeshes.size()); }
  SubMesh GetSubMesh(int i) const;

  /// Recomputes bounds from the vertices and marks the mesh changed; call after editing.
  void Finish();
  Vec3 boundsMin{0}, boundsMax{0};
  Vec3 boundsCenter() const { return (boundsMin + boundsMax) * 0.5f; }
  float boundsRadius() const { return glm::length(boundsMax - boundsMin) * 0.5f; }

 private:
  explicit Mesh(std::string name) : name_(std::move(name)) {}
  std::string name_;
};

}  // namespace tf
