/*
 * Builds the procedural shapes and the heightfield terrain as indexed triangle meshes. Each
 * builder creates a mesh, appends vertices with normals and uvs, and joins them by index through
 * AddQuad or AddTri, which settle the winding from the normals, so builders need not care about
 * corner direction. Round shapes share one surface-of-revolution routine fed by a profile, with
 * flat discs as caps. Finished comes last, because the bounds are computed from the complete
 * vertex list. PrimitiveMesh keeps one shared set of the standard shapes at several levels of
 * detail, while TerrainMesh builds a new mesh per call.
 */
#include "engine/render/primitives.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/log.h"

namespace tf {
namespace {

using math::kPi;

uint32_t AddVertex(Mesh& m, const Vec3& p, const Vec3& n, const Vec2& uv) {
  MeshVertex v;
  v.position = p;
  v.normal = n;
  v.uv = uv;
  m.vertices.push_back(v);
  return static_cast<uint32_t>(m.vertices.size() - 1);
}

// Adds a triangle wound clockwise when seen from the side its vertex normals point to; drops
// degenerate ones (poles, cone tips).
void AddTri(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
  const MeshVertex &va = m.vertices[a], &vb = m.vertices[b], &vc = m.vertices[c];
  const Vec3 cross = glm::cross(vb.position - va.position, vc.position - va.position);
  // The cross product is twice the triangle's area long, so this drops areas below about 5e-8.
  if (glm::dot(cross, cross) < 1e-14f) return;
  // The summed normals decide the side, so they must be set, and point outward, before any
  // triangle is added.
  if (glm::dot(cross, va.normal + vb.normal + vc.normal) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// The corners must run around the quad in order, as it is split along a-c. If two neighbouring
// corners coincide, as at a pole, one half is dropped and the other still fills the gap.
void AddQuad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  AddTri(m, a, b, c);
  AddTri(m, a, c, d);
}

// One ring of a revolved shape. The normal is turned around the axis along with the point, and v
// is the texture coordinate for the whole ring.
struct ProfilePoint {
  float radius, y;
  Vec2 normal;  // (radial, up)
  float v;
};

// A surface of revolution about +y from a profile running top to bottom.
void AddRevolution(Mesh& m, const std::vector<ProfilePoint>& profile, int segments) {
  const uint32_t base = static_cast<uint32_t>(m.vertices.size());
  // Each ring has one vertex more than it has segments: the last repeats the first position with u
  // = 1 instead of 0, so the texture does not run backwards across the seam. With 24 segments the
  // stride is 25.
  const uint32_t stride = static_cast<uint32_t>(segments + 1);
  for (const ProfilePoint& p : profile)
    for (int j = 0; j <= segments; ++j) {
      const float phi = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
      const float c = std::cos(phi), s = std::sin(phi);
      AddVertex(m, {p.radius * c, p.y, p.radius * s}, glm::normalize(Vec3(p.normal.x * c, p.normal.y, p.normal.x * s)),
                {static_cast<float>(j) / static_cast<float>(segments), p.v});
    }
  for (uint32_t k = 0; k + 1 < profile.size(); ++k)
    for (uint32_t j = 0; j < stride - 1; ++j) {
      const uint32_t a = base + k * stride + j;
      AddQuad(m, a, a + 1, a + stride + 1, a + stride);
    }
}

// The disc has its own rim vertices, since sharing those of the side would smooth the hard edge.
// The sign of normalY alone makes it face up or down, through the winding choice in AddTri.
void AddDisc(Mesh& m, float radius, float y, float normalY, int segments) {
  const uint32_t centre = AddVertex(m, {0, y, 0}, {0, normalY, 0}, {0.5f, 0.5f});
  const uint32_t first = static_cast<uint32_t>(m.vertices.size());
  for (int j = 0; j <= segments; ++j) {
    const float phi = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
    AddVertex(m, {radius * std::cos(phi), y, radius * std::sin(phi)}, {0, normalY, 0},
              {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
  }
  for (int j = 0; j < segments; ++j) AddTri(m, centre, first + j, first + j + 1);
}

std::shared_ptr<Mesh> Finished(std::shared_ptr<Mesh> m) {
  m->Finish();
  return m;
}

}  // namespace

namespace meshes {

std::shared_ptr<Mesh> Box(const Vec3& size) {
  auto m = Mesh::Create("Box");
  const Vec3 h = size * 0.5f;
  // Each face: normal, and the two in-plane axes (u to the right, v up when looking at the face).
  const std::array<std::array<Vec3, 3>, 6> faces = {{
      {Vec3(0, 0, -1), Vec3(1, 0, 0), Vec3(0, 1, 0)},   // front (towards -z)
      {Vec3(0, 0, 1), Vec3(-1, 0, 0), Vec3(0, 1, 0)},   // back
      {Vec3(1, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0)},    // right
      {Vec3(-1, 0, 0), Vec3(0, 0, -1), Vec3(0, 1, 0)},  // left
      {Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)},    // top
      {Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(0, 0, -1)},  // bottom
  }};
  for (const auto& f : faces) {
    const Vec3 n = f[0], u = f[1], v = f[2];
    // The product is per component, which works because n, u and v are unit axes. For a unit box
    // the front face starts at (-1, -1, -1) * 0.5. Corners are not shared between faces, so each
    // face keeps its flat normal.
    const uint32_t a = AddVertex(*m, (n - u - v) * h, n, {0, 0});
    const uint32_t b = AddVertex(*m, (n + u - v) * h, n, {1, 0});
    const uint32_t c = AddVertex(*m, (n + u + v) * h, n, {1, 1});
    const uint32_t d = AddVertex(*m, (n - u + v) * h, n, {0, 1});
    AddQuad(*m, a, b, c, d);
  }
  return Finished(m);
}

std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings) {
  auto m = Mesh::Create("Sphere");
  segments = std::max(3, segments);
  rings = std::max(2, rings);
  std::vector<ProfilePoint> profile;
  for (int i = 0; i <= rings; ++i) {
    // The angle runs from the top pole (0) to the bottom pole (pi), where the radius shrinks to
    // about zero and the collapsed triangles are dropped.
    const float theta = kPi * static_cast<float>(i) / static_cast<float>(rings);
    profile.push_back({radius * std::sin(theta), radius * std::cos(theta), {std::sin(theta), std::cos(theta)},
                       1 - static_cast<float>(i) / static_cast<float>(rings)});
  }
  AddRevolution(*m, profile, segments);
  return Finished(m);
}

std::shared_ptr<Mesh> Capsule(float radius, float height, int segments, int rings) {
  auto m = Mesh::Create("Capsule");
  segments = std::max(3, segments);
  rings = std::max(1, rings);
  // Height includes both round ends. A height below twice the radius gives 0 here, and the shape
  // becomes a plain sphere of that radius.
  const float centre = std::max(0.0f, height * 0.5f - radius);
  const float total = 2 * (centre + radius);
  std::vector<ProfilePoint> profile;
  for (int half = 0; half < 2; ++half)
    for (int i = 0; i <= rings; ++i) {
      // Each half covers a quarter turn and has its own equator ring, one at +centre and one at
      // -centre; the quads between those two rings form the straight side. With radius 0.5 and
      // height 2, centre is 0.5 and total is 2, so the upper equator lies at y = 0.5 and gets v =
      // 0.75.
      const float theta = kPi * 0.5f * (static_cast<float>(i) / static_cast<float>(rings) + static_cast<float>(half));
      const float y = (half == 0 ? centre : -centre) + radius * std::cos(theta);
      profile.push_back({radius * std::sin(theta), y, {std::sin(theta), std::cos(theta)}, 0.5f + y / total});
    }
  AddRevolution(*m, profile, segments);
  return Finished(m);
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments) {
  auto m = Mesh::Create("Cylinder");
  segments = std::max(3, segments);
  const float h = height * 0.5f;
  AddRevolution(*m, {{radius, h, {1, 0}, 1}, {radius, -h, {1, 0}, 0}}, segments);
  AddDisc(*m, radius, h, 1, segments);
  AddDisc(*m, radius, -h, -1, segments);
  return Finished(m);
}

std::shared_ptr<Mesh> Cone(float radius, float height, int segments) {
  auto m = Mesh::Create("Cone");
  segments = std::max(3, segments);
  const float h = height * 0.5f;
  // The side runs along (radius, -height) in the profile, and (height, radius) is perpendicular to
  // it: height * radius - radius * height = 0. The tip is a full ring of coincident vertices, so
  // each segment keeps its own normal there.
  const Vec2 slant = glm::normalize(Vec2(height, radius));
  AddRevolution(*m, {{0, h, slant, 1}, {radius, -h, slant, 0}}, segments);
  AddDisc(*m, radius, -h, -1, segments);
  return Finished(m);
}

std::shared_ptr<Mesh> Plane(float size, int subdivisions) {
  auto m = Mesh::Create("Plane");
  const int n = std::max(1, subdivisions);
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x) {
      const float u = static_cast<float>(x) / static_cast<float>(n), v = static_cast<float>(z) / static_cast<float>(n);
      AddVertex(*m, {(u - 0.5f) * size, 0, (v - 0.5f) * size}, {0, 1, 0}, {u, v});
    }
  const uint32_t stride = static_cast<uint32_t>(n + 1);
  for (uint32_t z = 0; z < static_cast<uint32_t>(n); ++z)
    for (uint32_t x = 0; x < static_cast<uint32_t>(n); ++x) {
      const uint32_t a = z * stride + x;
      // In this order the cross product points to -y, against the normals, so AddTri swaps the
      // corners to make the plane face up.
      AddQuad(*m, a, a + 1, a + stride + 1, a + stride);
    }
  return Finished(m);
}

std::shared_ptr<Mesh> Quad(float size) {
  auto m = Mesh::Create("Quad");
  const float h = size * 0.5f;
  const Vec3 n(0, 0, -1);
  // C++ leaves the order of these argument calls open. Each returns the index of its own vertex,
  // so the quad is right whichever is stored first.
  AddQuad(*m, AddVertex(*m, {-h, -h, 0}, n, {0, 0}), AddVertex(*m, {h, -h, 0}, n, {1, 0}),
          AddVertex(*m, {h, h, 0}, n, {1, 1}), AddVertex(*m, {-h, h, 0}, n, {0, 1}));
  return Finished(m);
}

}  // namespace meshes

const std::shared_ptr<Mesh>& PrimitiveMesh(PrimitiveType type, int lod) {
  using Lods = std::array<std::shared_ptr<Mesh>, kPrimitiveLods>;
  const auto same = [](std::shared_ptr<Mesh> m) { return Lods{m, m, m}; };
  // Built once, on the first call, and shared by all callers, so editing a returned mesh changes
  // it everywhere. The enum value is the index, so the rows must follow the order of
  // PrimitiveType. Row 0 is empty and also answers for types beyond the table, giving a null
  // pointer.
  static const std::array<Lods, 8> cache = {
      Lods{},
      same(meshes::Box()),
      Lods{meshes::Sphere(), meshes::Sphere(0.5f, 12, 9), meshes::Sphere(0.5f, 8, 6)},
      Lods{meshes::Capsule(), meshes::Capsule(0.5f, 2, 10, 4), meshes::Capsule(0.5f, 2, 6, 2)},
      Lods{meshes::Cylinder(), meshes::Cylinder(0.5f, 2, 12), meshes::Cylinder(0.5f, 2, 8)},
      Lods{meshes::Cone(), meshes::Cone(0.5f, 1, 12), meshes::Cone(0.5f, 1, 8)},
      same(meshes::Plane()),
      same(meshes::Quad()),
  };
  const auto i = static_cast<size_t>(type);
  return i < cache.size() ? cache[i][static_cast<size_t>(std::clamp(lod, 0, kPrimitiveLods - 1))] : cache[0][0];
}

namespace {
// The ramp must not be empty and its stops should rise in height. Heights beyond either end take
// the end colour.
Color RampColor(const std::vector<HeightColor>& ramp, float h) {
  if (h <= ramp.front().height01) return ramp.front().color;
  for (size_t i = 1; i < ramp.size(); ++i)
    if (h <= ramp[i].height01) {
      const float span = std::max(1e-6f, ramp[i].height01 - ramp[i - 1].height01);
      // Here h lies above stop i - 1 and no higher than stop i: between stops at 0.2 and 0.6, h =
      // 0.3 gives t = 0.25.
      const float t = (h - ramp[i - 1].height01) / span;
      const Color &a = ramp[i - 1].color, &b = ramp[i].color;
      return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
    }
  return ramp.back().color;
}
}  // namespace

std::shared_ptr<Mesh> TerrainMesh(const TerrainDesc& desc) {
  auto m = Mesh::Create("Terrain");
  const int n = desc.resolution;
  std::vector<float> flat;
  const std::vector<float>* heights = &desc.heights;
  int res = n;
  // Fewer than two samples per side would make the spacing below divide by zero, and a wrong count
  // would read outside the list; both fall back to a flat 2x2 grid.
  if (n < 2 || desc.heights.size() != static_cast<size_t>(n) * n) {
    log::Error("terrain mesh: " + std::to_string(desc.heights.size()) + " heights do not fill a " +
               std::to_string(n) + "x" + std::to_string(n) + " grid; using a flat terrain");
    flat.assign(4, 0.0f);
    heights = &flat;
    res = 2;
  }
  const float dx = desc.size.x / static_cast<float>(res - 1), dz = desc.size.z / static_cast<float>(res - 1);
  // Samples are stored row by row along x. Clamping repeats the border sample for neighbours
  // outside the grid.
  auto H = [&](int x, int z) {
    x = std::clamp(x, 0, res - 1);
    z = std::clamp(z, 0, res - 1);
    return (*heights)[static_cast<size_t>(z) * res + x];
  };
  m->vertices.reserve(static_cast<size_t>(res) * res);
  for (int z = 0; z < res; ++z)
    for (int x = 0; x < res; ++x) {
      const float h = H(x, z);
      // Central differences of the scaled height give the slope in x and z.
      const float sx = (H(x + 1, z) - H(x - 1, z)) * desc.size.y / (dx * static_cast<float>(std::min(x + 1, res - 1) - std::max(x - 1, 0)));
      // The divisor counts the grid steps really spanned: 2 inside, but 1 on a border, where one
      // neighbour is the sample itself.
      const float sz = (H(x, z + 1) - H(x, z - 1)) * desc.size.y / (dz * static_cast<float>(std::min(z + 1, res - 1) - std::max(z - 1, 0)));
      MeshVertex v;
      v.position = {static_cast<float>(x) * dx, h * desc.size.y, static_cast<float>(z) * dz};
      // A surface y = f(x, z) has the normal (-df/dx, 1, -df/dz); a slope of 1 along x gives about
      // (-0.71, 0.71, 0).
      v.normal = glm::normalize(Vec3(-sx, 1, -sz));
      v.uv = Vec2(static_cast<float>(x), static_cast<float>(z)) / static_cast<float>(res - 1) * desc.uvTiling;
      if (!desc.colorRamp.empty()) {
        // The ramp is read with the raw sample, before scaling by size.y, so changing the
        // terrain's height does not shift its colours.
        const Color c = RampColor(desc.colorRamp, h);
        v.color = {static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255)),
                   static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255)),
                   static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255)), 255};
      }
      m->vertices.push_back(v);
    }
  const uint32_t stride = static_cast<uint32_t>(res);
  // Two triangles per cell make six indices: a 3x3 grid has 4 cells and reserves 24.
  m->indices.reserve(static_cast<size_t>(res - 1) * (res - 1) * 6);
  for (uint32_t z = 0; z + 1 < stride; ++z)
    for (uint32_t x = 0; x + 1 < stride; ++x) {
      const uint32_t a = z * stride + x;
      AddQuad(*m, a, a + 1, a + stride + 1, a + stride);
    }
  return Finished(m);
}

}  // namespace tf
