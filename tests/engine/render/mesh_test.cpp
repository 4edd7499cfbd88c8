// Procedural primitives and terrain: closed surfaces with outward normals, clockwise front faces
// seen from outside, the documented sizes, and terrain heights, slopes and colours.

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/primitives.h"

namespace tf::test {
namespace {

// Checks generated meshes by their geometry, not by stored vertex lists, so the number of segments
// can change freely. Each primitive runs through the same test with the size it should have, and
// coarser levels are compared with the next finer one. Terrain is built from a small ramp whose
// positions, slope and colours can be worked out by hand. Winding is tested with cross products,
// whose sign tells which way a triangle faces.
struct PrimitiveCase {
  PrimitiveType type;
  Vec3 size;
};

class Primitives : public testing::TestWithParam<PrimitiveCase> {};

TEST_P(Primitives, HaveDocumentedSizeOutwardNormalsAndConsistentWinding) {
  const auto& mesh = PrimitiveMesh(GetParam().type);
  ASSERT_NE(mesh, nullptr);
  ASSERT_FALSE(mesh->indices.empty());
  // The loops below read indices in threes, so a leftover index would take them past the end.
  ASSERT_EQ(mesh->indices.size() % 3, 0u);
  // Taken from the mesh's stored bounds. A Plane has no height and a Quad no depth, hence the
  // zeros in their expected sizes.
  const Vec3 extent = mesh->boundsMax - mesh->boundsMin;
  EXPECT_NEAR(extent.x, GetParam().size.x, 1e-4f);
  EXPECT_NEAR(extent.y, GetParam().size.y, 1e-4f);
  EXPECT_NEAR(extent.z, GetParam().size.z, 1e-4f);
  const Vec3 centre = mesh->boundsCenter();
  for (const MeshVertex& v : mesh->vertices) {
    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    EXPECT_GE(v.uv.x, 0.0f);
    EXPECT_LE(v.uv.x, 1.0f);
  }
  for (size_t i = 0; i < mesh->indices.size(); i += 3) {
    const MeshVertex& a = mesh->vertices[mesh->indices[i]];
    const MeshVertex& b = mesh->vertices[mesh->indices[i + 1]];
    const MeshVertex& c = mesh->vertices[mesh->indices[i + 2]];
    const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    // Same side as the vertex normals: clockwise when seen from where the normals point.
    ASSERT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f) << "triangle " << i / 3;
    // The flat shapes are left out because every triangle's middle lies in the same plane as the
    // centre. The dot product would be 0 and could not pass a test for greater than 0.
    if (GetParam().type != PrimitiveType::Plane && GetParam().type != PrimitiveType::Quad) {
      const Vec3 mid = (a.position + b.position + c.position) / 3.0f;
      ASSERT_GT(glm::dot(face, mid - centre), 0.0f) << "closed shapes face outward, triangle " << i / 3;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(All, Primitives,
                         testing::Values(PrimitiveCase{PrimitiveType::Box, {1, 1, 1}},
                                         PrimitiveCase{PrimitiveType::Sphere, {1, 1, 1}},
                                         PrimitiveCase{PrimitiveType::Capsule, {1, 2, 1}},
                                         PrimitiveCase{PrimitiveType::Cylinder, {1, 2, 1}},
                                         PrimitiveCase{PrimitiveType::Cone, {1, 1, 1}},
                                         PrimitiveCase{PrimitiveType::Plane, {10, 0, 10}},
                                         PrimitiveCase{PrimitiveType::Quad, {1, 1, 0}}));

// The name is shared with the parameterised suite without a clash: those tests run as
// All/Primitives, this one as plain Primitives, with no fixture.
TEST(Primitives, NoneHasNoMesh) { EXPECT_EQ(PrimitiveMesh(PrimitiveType::None), nullptr); }

TEST(Primitives, CoarserLevelsKeepTheShapeWithFewerTriangles) {
  for (PrimitiveType type : {PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder, PrimitiveType::Cone}) {
    SCOPED_TRACE(static_cast<int>(type));
    // Starts at 1 because each level is compared with the one before it.
    for (int lod = 1; lod < kPrimitiveLods; ++lod) {
      const auto& finer = PrimitiveMesh(type, lod - 1);
      const auto& coarser = PrimitiveMesh(type, lod);
      // Written as a product to stay in whole numbers: with 300 indices in the finer mesh, the
      // coarser one may have at most 200.
      EXPECT_LE(coarser->indices.size() * 3, finer->indices.size() * 2) << "at most two thirds";
      EXPECT_NEAR(coarser->boundsMax.y, finer->boundsMax.y, 1e-5f);
      // The radius gets a looser tolerance than the height, since a coarser ring may miss the
      // widest points of the shape.
      EXPECT_NEAR(coarser->boundsRadius(), finer->boundsRadius(), 0.05f);
    }
  }
  // A box has nothing to simplify, so each of these levels returns the same mesh object.
  EXPECT_EQ(PrimitiveMesh(PrimitiveType::Box, 2), PrimitiveMesh(PrimitiveType::Box, 0));
}

TEST(Terrain, HeightsSlopesAndColoursFollowTheField) {
  // A ramp rising along +x: 5x5 samples over 40x40 units, heights scaled by 10.
  TerrainDesc desc;
  // Five samples a side make 25 vertices and 4 x 4 cells. Two triangles for each cell give 4 * 4 *
  // 6 = 96 indices.
  desc.resolution = 5;
  desc.size = {40, 10, 40};
  for (int z = 0; z < 5; ++z)
    for (int x = 0; x < 5; ++x) desc.heights.push_back(x / 4.0f);
  // Stops are given over the normalised height, so the foot of the ramp is blue and its top white.
  desc.colorRamp = {{0, {0, 0, 1, 1}}, {1, {1, 1, 1, 1}}};
  const auto mesh = TerrainMesh(desc);
  ASSERT_EQ(mesh->vertices.size(), 25u);
  EXPECT_EQ(mesh->indices.size(), 4u * 4u * 6u);
  const MeshVertex& corner = mesh->vertices[4];  // x = 4, z = 0
  EXPECT_EQ(corner.position, Vec3(40, 10, 0));
  EXPECT_EQ(mesh->vertices[0].color, (std::array<uint8_t, 4>{0, 0, 255, 255}));
  EXPECT_EQ(corner.color, (std::array<uint8_t, 4>{255, 255, 255, 255}));
  // Slope 10/40 along +x: the normal leans towards -x.
  const Vec3 n = mesh->vertices[12].normal;
  EXPECT_NEAR(n.x, -0.25f / std::sqrt(1 + 0.0625f), 1e-4f);
  EXPECT_NEAR(n.z, 0.0f, 1e-5f);
  EXPECT_GT(n.y, 0.9f);
  for (size_t i = 0; i < mesh->indices.size(); i += 3) {
    const Vec3 a = mesh->vertices[mesh->indices[i]].position, b = mesh->vertices[mesh->indices[i + 1]].position,
               c = mesh->vertices[mesh->indices[i + 2]].position;
    ASSERT_GT(glm::cross(b - a, c - a).y, 0.0f) << "terrain faces up";
  }
}

TEST(Terrain, MismatchedHeightsGiveAFlatTerrainAndALogLine) {
  log::Capture logs;
  log::SetEcho(false);
  TerrainDesc desc;
  desc.resolution = 4;
  // Resolution 4 needs 16 heights and gets 3. The result is a plain four-cornered sheet at height
  // 0, not a 4 x 4 grid filled up with zeros.
  desc.heights = {1, 2, 3};
  const auto mesh = TerrainMesh(desc);
  EXPECT_EQ(mesh->vertices.size(), 4u);
  for (const MeshVertex& v : mesh->vertices) EXPECT_EQ(v.position.y, 0);
  EXPECT_TRUE(logs.Contains("terrain", LogLevel::Error));
}

}  // namespace
}  // namespace tf::test
