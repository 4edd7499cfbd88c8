/*
 * Builds closed meshes by stretching a skin over a row of superellipse cross-sections, called
 * stations. Each Add appends one part: it lays out rings of vertices, joins them with triangles,
 * caps the open ends, then works out from the signed volume which way the part faces and turns it
 * outward if needed. Vertices and per-submesh index lists gather in the builder over several Adds,
 * and Build copies them into one mesh. Parts share no vertices, so each is shaded and oriented by
 * itself.
 */
#include "engine/render/loft.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace tf::loft {
namespace {

constexpr float kPi = 3.14159265358979f;

// sign(x) * |x|^p: the superellipse's parametric form.
float SignedPow(float x, float p) { return std::copysign(std::pow(std::abs(x), p), x); }

// Both half sizes must vanish; a station flat in one direction only is still a ring.
bool IsPoint(const Station& s) { return s.halfU <= 1e-6f && s.halfV <= 1e-6f; }

// Sine and cosine that are exactly 0 at multiples of a quarter turn: the superellipse's power
// would blow a rounding residue of 1e-7 up to millimetres and open the seam.
float Clean(float x) { return std::abs(x) < 1e-6f ? 0.0f : x; }

// Theta 0 is the +axisV end and a quarter turn is the +axisU end. An exponent of 2 gives e = 1, a
// plain ellipse; 4 gives e = 0.5, so at 45 degrees both factors are 0.84 instead of 0.71, a boxier
// shape. The floor of 0.2 holds e to 10 at most.
Vec3 PointOn(const Station& s, float theta) {
  const float e = 2.0f / std::max(s.exponent, 0.2f);
  const float across = s.halfU * SignedPow(Clean(std::sin(theta)), e);
  const float up = s.halfV * SignedPow(Clean(std::cos(theta)), e);
  return s.centre + s.axisU * across + s.axisV * up;
}

}  // namespace

std::vector<Station> AlongZ(std::span<const Row> rows) {
  std::vector<Station> out;
  out.reserve(rows.size());
  for (const Row& r : rows) {
    Station s;
    s.centre = {0, r.centreY, r.z};
    s.halfU = r.halfWidth;
    s.halfV = r.halfHeight;
    s.exponent = r.exponent;
    out.push_back(s);
  }
  return out;
}

// Needs two or more stations and an even `around` of at least 4, checked by assert only. Being
// even puts a column exactly at half a turn, where v reaches its lowest value. Returns the index
// of the part's first vertex.
uint32_t Builder::Add(std::span<const Station> stations, const Options& options) {
  assert(stations.size() >= 2 && options.around >= 4 && options.around % 2 == 0);
  const int n = static_cast<int>(stations.size());
  const int around = options.around;
  const uint32_t stride = static_cast<uint32_t>(around + 1);  // a duplicate column at the seam for u/v
  const uint32_t base = static_cast<uint32_t>(vertices_.size());

  // Texture u by distance along the centres.
  std::vector<float> along(static_cast<size_t>(n), 0.0f);
  for (int k = 1; k < n; ++k)
    along[static_cast<size_t>(k)] = along[static_cast<size_t>(k - 1)] +
                                    glm::length(stations[static_cast<size_t>(k)].centre - stations[static_cast<size_t>(k - 1)].centre);
  // The floor avoids dividing by zero when all centres coincide.
  const float total = std::max(along.back(), 1e-6f);

  for (int k = 0; k < n; ++k) {
    const Station& s = stations[static_cast<size_t>(k)];
    for (int j = 0; j <= around; ++j) {
      const float theta = 2 * kPi * static_cast<float>(j) / static_cast<float>(around);
      MeshVertex v;
      v.position = PointOn(s, j == around ? 0.0f : theta);  // the seam's duplicate is the first column
      v.normal = Vec3(0);
      const float t = theta / kPi;
      // v runs from 1 at the top to 0 at the bottom and back to 1, so the two flanks mirror the
      // texture: t = 0.5 and t = 1.5 both give 0.5.
      v.uv = {options.uLength * along[static_cast<size_t>(k)] / total, t <= 1 ? 1 - t : t - 1};
      vertices_.push_back(v);
    }
  }
  auto at = [&](int k, int j) { return base + static_cast<uint32_t>(k) * stride + static_cast<uint32_t>(j); };
  // Normals gather on the first column of each ring (the seam duplicate shares it) and, at a
  // point station, on its single first vertex.
  auto slot = [&](int k, int j) { return IsPoint(stations[static_cast<size_t>(k)]) ? at(k, 0) : at(k, j % around); };

  std::vector<std::array<uint32_t, 3>> side;
  std::vector<int> sideSubmesh;
  auto addTri = [&](uint32_t a, uint32_t b, uint32_t c, int sub) {
    side.push_back({a, b, c});
    sideSubmesh.push_back(sub);
  };
  for (int k = 0; k + 1 < n; ++k) {
    const bool pointHere = IsPoint(stations[static_cast<size_t>(k)]);
    const bool pointNext = IsPoint(stations[static_cast<size_t>(k + 1)]);
    // Two neighbouring points span no surface.
    if (pointHere && pointNext) continue;
    for (int j = 0; j < around; ++j) {
      const uint32_t a = at(k, j), b = at(k, j + 1), c = at(k + 1, j + 1), d = at(k + 1, j);
      int sub = options.submesh;
      // Asked once per quad with its mean uv, so both triangles of a quad land in the same
      // submesh.
      if (options.picker) {
        const Vec2 mid = (vertices_[a].uv + vertices_[b].uv + vertices_[c].uv + vertices_[d].uv) * 0.25f;
        sub = options.picker(mid.x, mid.y);
      }
      // At a point station a and b coincide, or c and d at the next one, so that triangle would
      // have no area; the other one alone forms the tip.
      if (!pointHere) addTri(a, b, d, sub);
      if (!pointNext) addTri(b, c, d, sub);
    }
  }

  // Caps on ends that are not points, wound against the side's use of their rim edges.
  struct Cap {
    uint32_t centre;
    int ring;
    bool reversed;
  };
  std::vector<Cap> caps;
  for (int end = 0; end < 2; ++end) {
    const int k = end == 0 ? 0 : n - 1;
    const Station& s = stations[static_cast<size_t>(k)];
    if (IsPoint(s)) continue;
    MeshVertex c;
    c.position = s.centre;
    c.uv = {vertices_[at(k, 0)].uv.x, 0.5f};
    vertices_.push_back(c);
    caps.push_back({static_cast<uint32_t>(vertices_.size() - 1), k, end == 0});
  }
  // Both cap centres are already stored, so the rims that follow are contiguous: cap c's rim
  // starts at capRimBase + c * around.
  const uint32_t capRimBase = static_cast<uint32_t>(vertices_.size());
  std::vector<std::array<uint32_t, 3>> capTris;
  for (const Cap& cap : caps) {
    const uint32_t rim = static_cast<uint32_t>(vertices_.size());
    // The rim is copied rather than shared, so the cap can have a flat normal beside the smooth
    // side and the edge stays sharp.
    for (int j = 0; j < around; ++j) vertices_.push_back(vertices_[at(cap.ring, j)]);
    for (int j = 0; j < around; ++j) {
      const uint32_t p = rim + static_cast<uint32_t>(j), q = rim + static_cast<uint32_t>((j + 1) % around);
      // At the first ring the side runs its rim edge from j to j + 1, so the cap runs q to p; at
      // the last ring the side runs it backwards and the cap goes p to q.
      capTris.push_back(cap.reversed ? std::array<uint32_t, 3>{cap.centre, q, p} : std::array<uint32_t, 3>{cap.centre, p, q});
    }
  }

  // Which way the part faces: the signed volume of side and caps together.
  auto crossOf = [&](const std::array<uint32_t, 3>& t) {
    const Vec3 &a = vertices_[t[0]].position, &b = vertices_[t[1]].position, &c = vertices_[t[2]].position;
    return glm::cross(b - a, c - a);
  };
  // This sum is six times the volume, but only its sign matters. The sign is meaningful because
  // side and caps form a closed surface, wherever the part lies.
  float volume = 0;
  for (const auto* list : {&side, &capTris})
    for (const auto& t : *list) volume += glm::dot(vertices_[t[0]].position, glm::cross(vertices_[t[1]].position, vertices_[t[2]].position));
  const bool flip = volume < 0;

  // Smooth side normals: area-weighted face normals summed into the shared slots.
  for (const auto& t : side) {
    const Vec3 face = crossOf(t);
    for (uint32_t idx : t) {
      // Recovers ring and column from the index: with around = 8 the stride is 9, so local 17 is
      // ring 1, column 8, whose slot is column 0. Only side triangles may pass here, as cap
      // vertices lie beyond the rings.
      const uint32_t local = idx - base;
      const int k = static_cast<int>(local / stride), j = static_cast<int>(local % stride);
      vertices_[slot(k, j)].normal += face;
    }
  }
  // Seam duplicates and the spare vertices of a point station received no sums of their own;
  // copying the slot's makes both sides of the seam shade alike.
  for (int k = 0; k < n; ++k)
    for (int j = 0; j <= around; ++j)
      if (at(k, j) != slot(k, j)) vertices_[at(k, j)].normal = vertices_[slot(k, j)].normal;
  for (int k = 0; k < n; ++k)
    for (int j = 0; j <= around; ++j) {
      Vec3& nrm = vertices_[at(k, j)].normal;
      const float len = glm::length(nrm);
      // The sums used the unflipped winding, so the sign is applied here. Where the faces cancel
      // out or have no area, up stands in for a normal.
      nrm = len > 1e-12f ? nrm / len * (flip ? -1.0f : 1.0f) : Vec3(0, 1, 0);
    }
  // Caps are flat.
  for (size_t c = 0; c < caps.size(); ++c) {
    Vec3 face = crossOf(capTris[c * static_cast<size_t>(around)]);
    for (size_t j = 1; j < static_cast<size_t>(around); ++j) face += crossOf(capTris[c * static_cast<size_t>(around) + j]);
    const Vec3 nrm = glm::normalize(face) * (flip ? -1.0f : 1.0f);
    vertices_[caps[c].centre].normal = nrm;
    for (int j = 0; j < around; ++j) vertices_[capRimBase + c * static_cast<size_t>(around) + static_cast<size_t>(j)].normal = nrm;
  }

  auto emit = [&](const std::array<uint32_t, 3>& t, int sub) {
    assert(sub >= 0);
    // Grows to the highest submesh used. If 2 comes first, lists 0 and 1 exist but are empty, and
    // Build still gives them entries, so submesh numbers keep their meaning.
    if (indices_.size() <= static_cast<size_t>(sub)) indices_.resize(static_cast<size_t>(sub) + 1);
    auto& list = indices_[static_cast<size_t>(sub)];
    // Swapping the last two indices reverses the winding, matching the negated normals.
    if (flip) list.insert(list.end(), {t[0], t[2], t[1]});
    else list.insert(list.end(), {t[0], t[1], t[2]});
  };
  for (size_t i = 0; i < side.size(); ++i) emit(side[i], sideSubmesh[i]);
  // Caps go to options.submesh even when a picker sorts the side.
  for (const auto& t : capTris) emit(t, options.submesh);
  return base;
}

// Copies from the builder, which can therefore take more parts and build again. A single submesh
// would cover the whole index list, so its entry is dropped.
std::shared_ptr<Mesh> Builder::Build(std::string name) const {
  auto mesh = Mesh::Create(std::move(name));
  mesh->vertices = vertices_;
  for (const auto& list : indices_) {
    SubMesh sub;
    sub.firstIndex = static_cast<uint32_t>(mesh->indices.size());
    sub.indexCount = static_cast<uint32_t>(list.size());
    mesh->indices.insert(mesh->indices.end(), list.begin(), list.end());
    mesh->submeshes.push_back(sub);
  }
  if (mesh->submeshes.size() == 1) mesh->submeshes.clear();
  mesh->Finish();
  return mesh;
}

// Sums the signed tetrahedra between the origin and each triangle, in double to limit rounding.
// The result is a true volume only for a closed range, positive when the triangles' cross products
// point outward.
float SignedVolume(const Mesh& mesh, uint32_t firstIndex, uint32_t indexCount) {
  const size_t end = indexCount >= mesh.indices.size() ? mesh.indices.size()
                                                    : std::min(mesh.indices.size(), static_cast<size_t>(firstIndex) + indexCount);
  double volume = 0;
  // A range past the end is cut short, and leftover indices that make no full triangle are
  // skipped: 8 indices read as 2 triangles.
  for (size_t i = firstIndex; i + 3 <= end; i += 3) {
    const Vec3& a = mesh.vertices[mesh.indices[i]].position;
    const Vec3& b = mesh.vertices[mesh.indices[i + 1]].position;
    const Vec3& c = mesh.vertices[mesh.indices[i + 2]].position;
    volume += static_cast<double>(glm::dot(a, glm::cross(b, c)));
  }
  return static_cast<float>(volume / 6.0);
}

}  // namespace tf::loft
