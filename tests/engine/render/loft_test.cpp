// Lofts: whatever their stations (points or flat ends, round or boxy, axes of either handedness),
// each part comes out closed, facing outward, with smooth unit normals that agree with the faces
// and texture v running from the bottom of the sections to the top. The checks themselves are
// shown to catch a hole and an inside-out part.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/loft.h"
#include "tests/support/mesh_checks.h"

namespace tf::test {
namespace {

using loft::Row;

// Builds lofted meshes from short lists of cross sections and checks the surfaces that come out. A
// case's rows become stations along z, the builder joins them into a mesh, and helper checks
// divide it into connected parts and describe what is wrong with each, with an empty text for a
// sound one. The later tests look at normals, texture coordinates and submeshes, then damage good
// meshes on purpose to show that the helpers notice.
struct LoftCase {
  const char* name;
  std::vector<Row> rows;
  bool mirrorAxes;  // a left-handed section frame: the builder must still face outward
};

// Negating one axis of a section turns its frame from one handedness to the other, which reverses
// the direction in which its points run around z. Without a correction in the builder the faces
// would point inward.
std::vector<loft::Station> StationsOf(const LoftCase& c) {
  auto st = loft::AlongZ(c.rows);
  if (c.mirrorAxes)
    for (auto& s : st) s.axisU = -s.axisU;
  return st;
}

class Lofts : public testing::TestWithParam<LoftCase> {};

TEST_P(Lofts, AreClosedOutwardAndSmooth) {
  loft::Builder b;
  b.Add(StationsOf(GetParam()));
  auto mesh = b.Build("test");
  const auto parts = ConnectedParts(*mesh);
  // Asserted, not just expected, because parts[0] is read on the next line.
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(PartFault(*mesh, parts[0]), "");
  EXPECT_GT(loft::SignedVolume(*mesh), 0.0f);
  for (const MeshVertex& v : mesh->vertices) {
    EXPECT_GE(v.uv.y, 0.0f);
    EXPECT_LE(v.uv.y, 1.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Lofts,
    testing::Values(LoftCase{"point_to_point", {{1, 0, 0, 0, 2}, {0.5f, 0.4f, 0.3f, 0, 2}, {-0.5f, 0.3f, 0.2f, 0.1f, 2}, {-1, 0, 0, 0.1f, 2}}, false},
                    LoftCase{"flat_ends", {{1, 0.2f, 0.2f, 0, 2}, {0, 0.5f, 0.4f, 0, 2}, {-1, 0.3f, 0.3f, 0, 2}}, false},
                    LoftCase{"point_then_flat", {{1, 0, 0, 0, 2}, {0, 0.5f, 0.5f, 0, 3}, {-1, 0.4f, 0.2f, 0, 3}}, false},
                    LoftCase{"boxy_and_pinched", {{0.5f, 0.3f, 0.3f, 0, 6}, {0, 0.4f, 0.4f, 0, 1.2f}, {-0.5f, 0.3f, 0.3f, 0, 6}}, false},
                    LoftCase{"mirrored_axes", {{1, 0, 0, 0, 2}, {0, 0.5f, 0.4f, 0, 2}, {-1, 0.3f, 0.3f, 0, 2}}, true}),
    [](const testing::TestParamInfo<LoftCase>& info) { return std::string(info.param.name); });

TEST(LoftSurfaces, SmoothNormalsPointAwayFromTheAxisAndUvShadesTopToBottom) {
  loft::Builder b;
  const Row rows[] = {{1, 0.5f, 0.5f, 0, 2}, {0, 0.5f, 0.5f, 0, 2}, {-1, 0.5f, 0.5f, 0, 2}};
  b.Add(loft::AlongZ(rows));
  auto mesh = b.Build("tube");
  int sides = 0;
  for (const MeshVertex& v : mesh->vertices) {
    // The end rings at z = 1 and z = -1 are left out, since their vertices may belong to the flat
    // caps, whose normals run along z.
    if (std::abs(v.position.z) > 0.01f) continue;  // the middle ring: a cylinder's side
    ++sides;
    const Vec3 radial = glm::normalize(Vec3(v.position.x, v.position.y, 0));
    // The radius is the same at all three stations, so the true normal is purely radial. A dot
    // product of 0.99 allows about 8 degrees of error.
    EXPECT_GT(glm::dot(v.normal, radial), 0.99f) << v.position.x << "," << v.position.y;
    if (v.position.y > 0.49f) {
      EXPECT_NEAR(v.uv.y, 1.0f, 1e-4f);  // top of the section
    }
    if (v.position.y < -0.49f) {
      EXPECT_NEAR(v.uv.y, 0.0f, 1e-4f);  // bottom
    }
  }
  // Fails if no vertex lay on the middle ring, in which case the loop above would have checked
  // nothing.
  EXPECT_GT(sides, 0);
}

// The result is a submesh number, chosen by height in the section: v = 0.25 goes to submesh 1, the
// belly, while v = 0.5 and above goes to submesh 0.
int LowerHalf(float, float v) { return v < 0.5f ? 1 : 0; }

TEST(LoftSurfaces, APickerSplitsTheSideIntoSubmeshesAndCapsKeepTheirOwn) {
  loft::Builder b;
  const Row rows[] = {{1, 0.4f, 0.4f, 0, 2}, {-1, 0.4f, 0.4f, 0, 2}};
  loft::Options o;
  o.picker = LowerHalf;
  b.Add(loft::AlongZ(rows), o);
  auto mesh = b.Build("split");
  ASSERT_EQ(mesh->SubMeshCount(), 2);
  for (int s = 0; s < 2; ++s) {
    const SubMesh sub = mesh->GetSubMesh(s);
    ASSERT_GT(sub.indexCount, 0u);
    // Submesh 0 may reach below the middle, because the end caps cover both halves of the section.
    // Submesh 1 has to stay in the lower half.
    if (s == 0) continue;
    for (uint32_t i = sub.firstIndex; i < sub.firstIndex + sub.indexCount; ++i)
      EXPECT_LE(mesh->vertices[mesh->indices[i]].position.y, 1e-5f) << "a belly triangle above the middle";
  }
  // Split or not, the whole is still one closed part.
  const auto parts = ConnectedParts(*mesh);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(PartFault(*mesh, parts[0]), "");
}

TEST(MeshChecks, CatchAHoleAndAnInsideOutPart) {
  loft::Builder b;
  const Row rows[] = {{1, 0, 0, 0, 2}, {0, 0.5f, 0.5f, 0, 2}, {-1, 0, 0, 0, 2}};
  b.Add(loft::AlongZ(rows));
  auto holed = b.Build("holed");
  // Dropping the last three indices removes one triangle and leaves its edges with a face on one
  // side only.
  holed->indices.resize(holed->indices.size() - 3);
  auto parts = ConnectedParts(*holed);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_NE(PartFault(*holed, parts[0]).find("hole"), std::string::npos);

  auto inverted = b.Build("inverted");
  // Swapping two corners reverses each triangle's winding. The normals are negated as well, so
  // they still agree with the faces and the volume is what gives the inversion away.
  for (size_t i = 0; i < inverted->indices.size(); i += 3) std::swap(inverted->indices[i + 1], inverted->indices[i + 2]);
  for (MeshVertex& v : inverted->vertices) v.normal = -v.normal;
  parts = ConnectedParts(*inverted);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_NE(PartFault(*inverted, parts[0]).find("negative volume"), std::string::npos);
  EXPECT_LT(loft::SignedVolume(*inverted), 0.0f);
}

TEST(MeshChecks, InsideAndDistanceOnAClosedLoft) {
  loft::Builder b;
  const Row rows[] = {{1, 0, 0, 0, 2}, {0, 0.5f, 0.5f, 0, 2}, {-1, 0, 0, 0, 2}};
  b.Add(loft::AlongZ(rows), loft::Options{.around = 32});
  auto mesh = b.Build("spindle");
  const auto tris = WorldTriangles(*mesh, Mat4(1));
  EXPECT_TRUE(Inside({0, 0, 0}, tris));
  // About 0.22 from the axis. Even a straight taper from 0.5 at z = 0 to a point at z = 1 would
  // leave a radius of 0.35 at z = 0.3.
  EXPECT_TRUE(Inside({0.2f, 0.1f, 0.3f}, tris));
  EXPECT_FALSE(Inside({0.6f, 0, 0}, tris));
  EXPECT_FALSE(Inside({0, 0, 1.2f}, tris));
  // The spindle's top is at y = 0.5, so a point at 1.5 is 1 away. The finer ring keeps its flat
  // facets close to the true circle, well within the tolerance.
  EXPECT_NEAR(DistanceTo({0, 1.5f, 0}, tris), 1.0f, 0.01f);
}

}  // namespace
}  // namespace tf::test
