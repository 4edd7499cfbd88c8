#pragma once
// Geometry checks for code-made meshes: split a mesh into its connected parts (vertices at the
// same position are one point), and tell whether each part is closed, faces outward and has
// normals that agree with its winding.

#include <string>
#include <vector>

#include "engine/render/mesh.h"

namespace tf::test {

struct MeshPart {
  std::vector<uint32_t> triangles;  // first index of each triangle
};

/// The connected parts of `mesh` (triangles sharing a welded point are connected).
std::vector<MeshPart> ConnectedParts(const Mesh& mesh);

/// Empty when `part` is closed (every welded edge used once in each direction), encloses a
/// positive volume, and every triangle's face agrees with its vertex normals; otherwise the
/// first fault found, in words.
std::string PartFault(const Mesh& mesh, const MeshPart& part);

/// Every welded point of `mesh`, transformed by `toWorld`.
std::vector<Vec3> WorldPoints(const Mesh& mesh, const Mat4& toWorld);
/// The triangles of `mesh` in world space, three points each.
std::vector<Vec3> WorldTriangles(const Mesh& mesh, const Mat4& toWorld);
/// Whether `p` lies inside the closed surface `triangles` (a ray's crossings are odd).
bool Inside(const Vec3& p, const std::vector<Vec3>& triangles);
/// The distance from `p` to the nearest of `triangles`.
float DistanceTo(const Vec3& p, const std::vector<Vec3>& triangles);

}  // namespace tf::test
