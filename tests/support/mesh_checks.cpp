/*
 * Checks generated geometry: whether each connected piece of a mesh is a closed surface facing
 * outward, and where points lie relative to a set of triangles. ConnectedParts and PartFault both
 * work on welded point ids, so vertices duplicated at a seam still count as joined. Inside and
 * DistanceTo instead take a flat list of corners, three to a triangle, as WorldTriangles produces
 * it.
 */
#include "tests/support/mesh_checks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>

namespace tf::test {
namespace {

using Key = std::tuple<long, long, long>;

// Positions closer than 0.01 mm are one point.
Key KeyOf(const Vec3& p) {
  // Coordinates are rounded to a grid: 0.250004 and 0.249996 both become 25000 and so share a key.
  constexpr float kGrid = 1e5f;
  return {std::lround(p.x * kGrid), std::lround(p.y * kGrid), std::lround(p.z * kGrid)};
}

// Ids run from 0 without gaps in order of first appearance; emplace leaves a known key alone, so a
// repeated position gets its earlier id.
std::vector<uint32_t> WeldedIds(const Mesh& mesh) {
  std::map<Key, uint32_t> ids;
  std::vector<uint32_t> out(mesh.vertices.size());
  for (size_t i = 0; i < mesh.vertices.size(); ++i)
    out[i] = ids.emplace(KeyOf(mesh.vertices[i].position), static_cast<uint32_t>(ids.size())).first->second;
  return out;
}

// Follows parents to the representative of the set, shortening the path on the way so that later
// lookups are quick.
uint32_t Root(std::vector<uint32_t>& parent, uint32_t x) {
  while (parent[x] != x) x = parent[x] = parent[parent[x]];
  return x;
}

float PointTriangleDistance(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
  // Closest point on a triangle (Ericson, Real-Time Collision Detection 5.1.5).
  const Vec3 ab = b - a, ac = c - a, ap = p - a;
  const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  // The corner and edge regions are ruled out one after another; only a point that projects inside
  // the triangle reaches the last line.
  if (d1 <= 0 && d2 <= 0) return glm::length(p - a);
  const Vec3 bp = p - b;
  const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return glm::length(p - b);
  const float vc = d1 * d4 - d3 * d2;
  // The quotient is the fraction along ab: for a at 0, b at 2 on the x axis and p at x 0.5, d1 is
  // 1 and d3 is -3, giving 1/4.
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return glm::length(p - (a + ab * (d1 / (d1 - d3))));
  const Vec3 cp = p - c;
  const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return glm::length(p - c);
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return glm::length(p - (a + ac * (d2 / (d2 - d6))));
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return glm::length(p - (b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)))));
  const float denom = 1 / (va + vb + vc);
  return glm::length(p - (a + ab * (vb * denom) + ac * (vc * denom)));
}

}  // namespace

// Joins the corners of each triangle into one set, then groups triangles by the set's root. A part
// lists the offset of each triangle's first index, not its number, and parts come out in order of
// root id.
std::vector<MeshPart> ConnectedParts(const Mesh& mesh) {
  const std::vector<uint32_t> id = WeldedIds(mesh);
  const uint32_t points = id.empty() ? 0 : *std::max_element(id.begin(), id.end()) + 1;
  std::vector<uint32_t> parent(points);
  std::iota(parent.begin(), parent.end(), 0u);
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
    for (int k = 1; k < 3; ++k) parent[Root(parent, id[mesh.indices[t]])] = Root(parent, id[mesh.indices[t + static_cast<size_t>(k)]]);
  std::map<uint32_t, MeshPart> parts;
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
    parts[Root(parent, id[mesh.indices[t]])].triangles.push_back(static_cast<uint32_t>(t));
  std::vector<MeshPart> out;
  for (auto& [root, part] : parts) out.push_back(std::move(part));
  return out;
}

// Returns the first fault found, or an empty string when there is none.
std::string PartFault(const Mesh& mesh, const MeshPart& part) {
  const std::vector<uint32_t> id = WeldedIds(mesh);
  std::map<std::pair<uint32_t, uint32_t>, int> directed;
  double volume = 0;
  for (uint32_t t : part.triangles) {
    const uint32_t v[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
    // On a closed, evenly wound surface each edge runs once in each direction: triangles 0,1,2 and
    // 2,1,3 share 1 to 2 and 2 to 1.
    for (int k = 0; k < 3; ++k) ++directed[{id[v[k]], id[v[(k + 1) % 3]]}];
    const Vec3 &a = mesh.vertices[v[0]].position, &b = mesh.vertices[v[1]].position, &c = mesh.vertices[v[2]].position;
    // Sums signed tetrahedra from the origin; for a closed surface the total is the enclosed
    // volume, positive when counter-clockwise faces look outward.
    volume += glm::dot(a, glm::cross(b, c)) / 6.0;
    const Vec3 face = glm::cross(b - a, c - a);
    const Vec3 normals = mesh.vertices[v[0]].normal + mesh.vertices[v[1]].normal + mesh.vertices[v[2]].normal;
    for (uint32_t i : v)
      if (std::abs(glm::length(mesh.vertices[i].normal) - 1) > 1e-3f) return "a normal is not of unit length";
    // The squared length limit skips slivers of less than about 5e-8 in area, whose direction is
    // mostly rounding error.
    if (glm::dot(face, face) > 1e-14f && glm::dot(face, normals) <= 0)
      return "triangle " + std::to_string(t / 3) + " faces against its vertex normals";
  }
  for (const auto& [edge, count] : directed) {
    if (count != 1) return "an edge is used " + std::to_string(count) + " times the same way";
    if (!directed.count({edge.second, edge.first})) return "an edge has no neighbour (a hole)";
  }
  if (volume <= 0) return "the part encloses a negative volume (it faces inward)";
  return {};
}

std::vector<Vec3> WorldPoints(const Mesh& mesh, const Mat4& toWorld) {
  std::vector<Vec3> out;
  out.reserve(mesh.vertices.size());
  for (const MeshVertex& v : mesh.vertices) out.push_back(Vec3(toWorld * Vec4(v.position, 1)));
  return out;
}

std::vector<Vec3> WorldTriangles(const Mesh& mesh, const Mat4& toWorld) {
  std::vector<Vec3> out;
  out.reserve(mesh.indices.size());
  for (uint32_t i : mesh.indices) out.push_back(Vec3(toWorld * Vec4(mesh.vertices[i].position, 1)));
  return out;
}

// Counts the triangles a ray from p crosses; an odd count means inside, which holds only for a
// closed surface.
bool Inside(const Vec3& p, const std::vector<Vec3>& tri) {
  // A ray in an odd direction, so it meets no edge or vertex of a regular mesh exactly.
  const Vec3 dir = glm::normalize(Vec3(0.5377f, 0.8131f, 0.2232f));
  int crossings = 0;
  for (size_t i = 0; i + 2 < tri.size(); i += 3) {
    const Vec3 e1 = tri[i + 1] - tri[i], e2 = tri[i + 2] - tri[i];
    const Vec3 h = glm::cross(dir, e2);
    const float det = glm::dot(e1, h);
    // The ray runs parallel to the triangle, or the triangle has no area, and dividing by det
    // would be meaningless.
    if (std::abs(det) < 1e-12f) continue;
    const Vec3 s = p - tri[i];
    const float u = glm::dot(s, h) / det;
    if (u < 0 || u > 1) continue;
    const Vec3 q = glm::cross(s, e1);
    const float v = glm::dot(dir, q) / det;
    if (v < 0 || u + v > 1) continue;
    // Only hits ahead of p count, not those on the line behind it.
    if (glm::dot(e2, q) / det > 0) ++crossings;
  }
  return crossings % 2 == 1;
}

float DistanceTo(const Vec3& p, const std::vector<Vec3>& tri) {
  // Also the result when there are no triangles.
  float best = 1e30f;
  for (size_t i = 0; i + 2 < tri.size(); i += 3) best = std::min(best, PointTriangleDistance(p, tri[i], tri[i + 1], tri[i + 2]));
  return best;
}

}  // namespace tf::test
