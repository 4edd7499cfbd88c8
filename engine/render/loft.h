#pragma once
// Smooth closed shapes swept through cross-sections, for bodies, fins, jaws and eyes made by code.
// A loft runs through stations; each station is a superellipse (|u/a|^n + |v/b|^n = 1) in the
// plane its two axes span, centred on its point. A station of zero size closes that end in a
// point; otherwise the end gets a flat cap. Normals are smoothed around and along the surface;
// texture u runs along the loft and v around it from the bottom of the section (0) to the top (1)
// on both sides (a texture's first row is its bottom), so a vertical gradient skin shades back to
// belly and patterns mirror left and right.
// Every part comes out wound outward (cross(b - a, c - a) points away from the inside), whatever
// the handedness of the stations' axes.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/render/mesh.h"

namespace tf::loft {

struct Station {
  Vec3 centre{0};
  Vec3 axisU{1, 0, 0};  // direction of the first half-extent (across)
  Vec3 axisV{0, 1, 0};  // direction of the second (up); v = 1 of the texture lies along +axisV
  float halfU = 0.5f;
  float halfV = 0.5f;
  float exponent = 2;  // 2 is an ellipse; larger is boxier, smaller is pinched (a diamond at 1)
};

/// Which submesh a side triangle goes to, from the texture coordinates of its centre.
using SubmeshPicker = int (*)(float u, float v);

struct Options {
  int around = 24;     // vertices around each station (even, at least 4)
  float uLength = 1;   // texture u at the last station (u runs by distance between centres)
  int submesh = 0;     // caps and, without a picker, the whole side
  SubmeshPicker picker = nullptr;
};

/// Collects closed parts and their submeshes, then makes one mesh of them.
class Builder {
 public:
  /// Adds the closed loft through `stations` (at least two). Returns the part's first vertex.
  uint32_t Add(std::span<const Station> stations, const Options& options = {});
  /// The mesh: submesh i holds the triangles given submesh i, in order. Bounds are computed.
  std::shared_ptr<Mesh> Build(std::string name) const;

  size_t vertexCount() const { return vertices_.size(); }

 private:
  std::vector<MeshVertex> vertices_;
  std::vector<std::vector<uint32_t>> indices_;  // per submesh
};

/// A station table row along +z: (z, halfWidth, halfHeight, centreY, exponent), sections facing
/// along the body with width along x and height along y.
struct Row {
  float z, halfWidth, halfHeight, centreY, exponent;
};
std::vector<Station> AlongZ(std::span<const Row> rows);

/// Signed volume enclosed by the triangles [firstIndex, firstIndex + indexCount): positive when
/// their faces point outward.
float SignedVolume(const Mesh& mesh, uint32_t firstIndex = 0, uint32_t indexCount = UINT32_MAX);

}  // namespace tf::loft
