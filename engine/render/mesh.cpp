/*
 * Picks index ranges for drawing and refits the bounds to the vertices, using a zero box at the
 * origin for an empty mesh.
 */
#include "engine/render/mesh.h"

#include <algorithm>

namespace tf {

SubMesh Mesh::GetSubMesh(int i) const {
  if (submeshes.empty()) return {0, static_cast<uint32_t>(indices.size())};
  // An index outside the list gets the nearest submesh: 5 of 3 gives the last.
  return submeshes[static_cast<size_t>(std::clamp(i, 0, static_cast<int>(submeshes.size()) - 1))];
}

void Mesh::Finish() {
  if (vertices.empty()) {
    boundsMin = boundsMax = Vec3(0);
  } else {
    boundsMin = boundsMax = vertices[0].position;
    for (const MeshVertex& v : vertices) {
      boundsMin = glm::min(boundsMin, v.position);
      boundsMax = glm::max(boundsMax, v.position);
    }
  }
  MarkChanged();
}

}  // namespace tf
