#pragma once
// Procedural meshes. Sizes follow the usual engine defaults: a unit box, a sphere of diameter 1,
// capsule and cylinder of radius 0.5 and height 2, a cone of radius 0.5 and height 1, all centred on
// the origin; a 10x10 plane facing up; a 1x1 quad facing -z (towards a camera looking along +z).

#include <memory>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/render/mesh.h"

namespace tf {

enum class PrimitiveType { None, Box, Sphere, Capsule, Cylinder, Cone, Plane, Quad };

/// Levels of detail of the round primitives: 0 full, each next one about half the triangles.
inline constexpr int kPrimitiveLods = 3;
/// The shared mesh of a primitive at a level of detail (built once per process); null for None.
const std::shared_ptr<Mesh>& PrimitiveMesh(PrimitiveType type, int lod = 0);

namespace meshes {
std::shared_ptr<Mesh> Box(const Vec3& size = Vec3(1));
std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 20, int rings = 14);
std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 16, int rings = 6);
std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 20);
std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.0f, int segments = 20);
std::shared_ptr<Mesh> Plane(float size = 10.0f, int subdivisions = 10);
std::shared_ptr<Mesh> Quad(float size = 1.0f);
}  // namespace meshes

/// One stop of a height colour ramp: heights at or below `height01` (0..1) take `color`, blended
/// linearly between stops.
struct HeightColor {
  float height01 = 0;
  Color color;

  static void Describe(RecordBuilder<HeightColor>& b) {
    b.Field("height01", &HeightColor::height01).Field("color", &HeightColor::color);
  }
};

/// A height field: `resolution` x `resolution` samples in [0, 1], row-major with rows along +z,
/// spanning size.x by size.z from the object's origin, heights scaled by size.y.
struct TerrainDesc {
  std::vector<float> heights;
  int resolution = 0;
  Vec3 size{100, 20, 100};
  /// Empty: white vertices (the material colour shows); otherwise vertex colours by height.
  std::vector<HeightColor> colorRamp;
  /// Texture repeats across the terrain.
  float uvTiling = 10;
};

/// The terrain mesh of `desc`; a flat 2x2 mesh (with a log line) when the heights do not match.
std::shared_ptr<Mesh> TerrainMesh(const TerrainDesc& desc);

}  // namespace tf

TF_ENUM_NAMES(tf::PrimitiveType, "None", "Box", "Sphere", "Capsule", "Cylinder", "Cone", "Plane", "Quad");
