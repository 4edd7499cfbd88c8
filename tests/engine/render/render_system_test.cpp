// The render system headless: what reaches the renderer (instanced batches, culling, switches,
// camera order, transparent and sprite order), the null renderer's counts, 2D batching, debug
// lines and captures.

#include <gtest/gtest.h>

#include <map>

#include "engine/render/camera.h"
#include "engine/render/canvas2d.h"
#include "engine/render/debug_lines.h"
#include "engine/render/light.h"
#include "engine/render/mesh_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/null_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/terrain_renderer.h"
#include "engine/render/texture_library.h"
#include "tests/support/world_fixture.h"

namespace tf::test {
namespace {

// Counts like the null renderer and keeps what it was asked to draw.
class RecordingRenderer final : public Renderer {
 public:
  // The spans passed to DrawMeshes are copied here, so a test can read them after the frame is
  // over. A batch names its instances by position (firstInstance, instanceCount), so it makes
  // sense only beside the instance list of the same call.
  struct MeshCall {
    std::vector<MeshInstance> instances;
    std::vector<MeshBatch> batches;
  };
  // These lists describe the latest frame: BeginFrame empties them, so after Step(3) they hold
  // what the third frame drew.
  std::vector<CameraView> cameras;
  std::vector<MeshCall> meshCalls;
  std::vector<std::vector<QuadVertex>> quadCalls;
  std::vector<size_t> lineCalls;

  PixelSize drawableSize() const override { return {1280, 720}; }
  void BeginFrame() override {
    stats_ = {};
    cameras.clear();
    meshCalls.clear();
    quadCalls.clear();
    lineCalls.clear();
  }
  // The Count calls in this and the Draw methods feed the stats that tests read through the render
  // system. The lists alone would leave those numbers untouched.
  void BeginCamera(const CameraView& v, const SceneLighting& l) override {
    CountCamera(v, l);
    cameras.push_back(v);
  }
  void DrawMeshes(std::span<const MeshInstance> i, std::span<const MeshBatch> b) override {
    CountMeshes(b);
    meshCalls.push_back({{i.begin(), i.end()}, {b.begin(), b.end()}});
  }
  // The matrix and the flag are ignored. Four vertices make one quad, so the first vertex of quad
  // q is at q * 4.
  void DrawQuads(std::span<const QuadVertex> v, std::span<const QuadBatch> b, const Mat4&, bool) override {
    CountQuads(v, b);
    quadCalls.emplace_back(v.begin(), v.end());
  }
  void DrawLines(std::span<const LineVertex> v) override {
    CountLines(v);
    // Vertices are recorded, not lines: two segments give 4 here.
    lineCalls.push_back(v.size());
  }
  void BeginOverlay() override {}
  // The picture is deliberately not the drawable size, so a width of 4 in a test shows that it
  // came from this method.
  bool CaptureFrame(Bitmap& out) override {
    out = Bitmap(4, 2, {1, 0, 0, 1});
    return true;
  }
};

class RenderSystemTest : public WorldFixture {
 public:
  // The raw pointer has to be taken before the unique_ptr is moved into the system, which owns the
  // renderer from then on. The camera at z -10 looks towards positive z, so an object on its axis
  // at z is z + 10 units away; the distances in the tests below rest on that.
  RenderSystemTest() {
    auto owned = std::make_unique<RecordingRenderer>();
    rec = owned.get();
    system = &world().AddSystem<RenderSystem>(std::move(owned));
    camera = MakeCamera("Main", {0, 0, -10}, 0);
  }
  // Each camera made here carries the same tag, so tests tell them apart by depth or background
  // colour.
  Camera* MakeCamera(const std::string& name, const Vec3& pos, float depth) {
    GameObject* o = Make(name);
    o->SetTag("MainCamera");
    o->transform().SetPosition(pos);
    Camera* c = o->AddComponent<Camera>();
    c->depth = depth;
    return c;
  }
  // The material list needs a slot before it can be written to, hence the resize. An alpha below 1
  // in the colour is what puts the mesh among the transparent batches.
  MeshRenderer* MakeMesh(PrimitiveType type, const Vec3& pos, const std::string& texture = "", Color color = {1, 1, 1, 1}) {
    GameObject* o = Make("mesh");
    o->transform().SetPosition(pos);
    auto* r = o->AddComponent<MeshRenderer>();
    r->primitive = type;
    r->materials.resize(1);
    r->materials[0].texture = texture;
    r->materials[0].color = color;
    return r;
  }
  // Sums over the mesh calls of the latest frame, so an object drawn in two calls, as for two
  // cameras, counts twice.
  int Instances() const {
    int n = 0;
    for (const auto& call : rec->meshCalls) n += static_cast<int>(call.instances.size());
    return n;
  }

  RecordingRenderer* rec;
  RenderSystem* system;
  Camera* camera;
};

// The boxes alternate between two colours, which must not split their batch. The spheres share one
// mesh but use two textures, which must. That makes 120 + 30 + 5 = 155 instances in three batches.
TEST_F(RenderSystemTest, SameMeshAndTextureShareOneInstancedDraw) {
  for (int i = 0; i < 120; ++i)
    MakeMesh(PrimitiveType::Box, {float(i % 12) - 6, float(i / 12) - 5, 20}, "", {i % 2 ? 1.0f : 0.5f, 0.2f, 0.2f, 1});
  // Large enough on screen to keep their full detail.
  for (int i = 0; i < 30; ++i)
    MakeMesh(PrimitiveType::Sphere, {float(i) - 15, 3, 30}, "checker(#fff,#000,4)")->transform().SetLocalScale(Vec3(8));
  for (int i = 0; i < 5; ++i)
    MakeMesh(PrimitiveType::Sphere, {float(i), -3, 30}, "stripes(#fff,#000,4)")->transform().SetLocalScale(Vec3(8));
  log::SetEcho(false);
  Step(1);
  ASSERT_EQ(rec->meshCalls.size(), 1u);
  const auto& batches = rec->meshCalls[0].batches;
  ASSERT_EQ(batches.size(), 3u) << "one batch per mesh and texture, colours go per instance";
  EXPECT_EQ(Instances(), 155);
  EXPECT_EQ(system->stats().drawCalls, 1 + 3) << "sky plus three batches";
  EXPECT_EQ(system->stats().meshInstances, 155);
  int boxes = 0;
  for (const MeshBatch& b : batches) {
    // A batch may not reach past the end of the instance list it shares with the others.
    EXPECT_EQ(b.firstInstance + b.instanceCount <= 155u, true);
    // Primitive meshes are shared objects, so comparing pointers is enough to recognise the box
    // batch.
    if (b.mesh == PrimitiveMesh(PrimitiveType::Box).get()) boxes = static_cast<int>(b.instanceCount);
  }
  EXPECT_EQ(boxes, 120);
}

TEST_F(RenderSystemTest, SmallOnScreenPrimitivesUseCoarserLevels) {
  struct Case {
    float distance;
    int lod;
  } cases[] = {{3, 0}, {20, 1}, {60, 2}};
  // Subtracting 10 turns a distance from the camera into a z position. At roughly 1080 / distance
  // pixels, these spheres are about 360, 54 and 18 pixels across, one for each level of detail.
  for (const Case& c : cases) MakeMesh(PrimitiveType::Sphere, {0, 0, c.distance - 10}, "solid(#fff)");
  // This sphere is a mesh object of its own, not the shared primitive. It stands 60 units away,
  // where the primitive sphere is already at level 2, yet it has to be drawn as given.
  auto custom = meshes::Sphere();
  MakeMesh(PrimitiveType::Sphere, {1, 0, 50}, "stripes(#fff,#000,2)")->SetMesh(custom);
  Step(1);
  ASSERT_EQ(rec->meshCalls.size(), 1u);
  std::vector<const Mesh*> drawn;
  for (const MeshBatch& b : rec->meshCalls[0].batches) drawn.push_back(b.mesh);
  for (const Case& c : cases)
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), PrimitiveMesh(PrimitiveType::Sphere, c.lod).get()), drawn.end())
        << "distance " << c.distance;
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), custom.get()), drawn.end()) << "code-made meshes have no levels";
}

// Two boxes are left to draw: the first one and the large one at the end. Each of the others is
// dropped for a different reason, so a wrong count points at one of these checks.
TEST_F(RenderSystemTest, CulledHiddenAndMaskedMeshesAreNotDrawn) {
  MakeMesh(PrimitiveType::Box, {0, 0, 0});                       // visible
  MakeMesh(PrimitiveType::Box, {0, 0, -20});                     // behind the camera
  MakeMesh(PrimitiveType::Box, {500, 0, 10});                    // far outside the side planes
  MakeMesh(PrimitiveType::Box, {0, 0, 2000});                    // beyond the far plane
  MakeMesh(PrimitiveType::Box, {1, 0, 0})->SetEnabled(false);     // switched off
  // This switches off the whole object, where the box before it has just its renderer disabled.
  MakeMesh(PrimitiveType::Box, {2, 0, 0})->gameObject().SetActive(false);
  MeshRenderer* layered = MakeMesh(PrimitiveType::Box, {3, 0, 0});
  layered->gameObject().SetLayer(5);
  // Bit n of the mask stands for layer n, so clearing bit 5 hides the layered box and leaves the
  // other layers visible.
  camera->cullingMask = ~(1 << 5);
  MeshRenderer* big = MakeMesh(PrimitiveType::Box, {0, 0, -12});  // behind, but large enough to reach in
  // Scaled by 8 around z -12, a unit box spans z -16 to -8 and so reaches 2 units in front of the
  // camera. Culling by the centre point alone would lose it.
  big->transform().SetLocalScale(Vec3(8));
  Step(1);
  EXPECT_EQ(Instances(), 2);
}

TEST_F(RenderSystemTest, SubmeshesUseTheirOwnMaterialsAndMissingMeshesAreLoggedOnce) {
  auto body = Mesh::Create("body");
  const auto box = meshes::Box();  // reuse the box data: 36 indices, split into two submeshes
  body->vertices = box->vertices;
  body->indices = box->indices;
  // Each pair is a first index and an index count: 24 + 12 covers the 36 indices of the box.
  // Submesh 0 is drawn with materials[0] and submesh 1 with materials[1].
  body->submeshes = {{0, 24}, {24, 12}};
  body->Finish();
  world().State<MeshLibrary>().Register("creature/body", body);
  MeshRenderer* r = MakeMesh(PrimitiveType::None, {0, 0, 0}, "spots(#c08040,#603010)");
  r->mesh = "creature/body";
  r->materials.resize(2);
  r->materials[1].texture = "stripes(#222,#444,6)";
  // A mesh name takes precedence over the primitive. With an unknown name nothing is drawn, not
  // even the box, which is why both batches below belong to the body.
  MeshRenderer* missing = MakeMesh(PrimitiveType::Box, {0, 0, 0});
  missing->mesh = "no/such/mesh";
  // Three frames are needed to show that the error is logged once and not once per frame.
  Step(3);
  ASSERT_EQ(rec->meshCalls.size(), 1u);
  const auto& batches = rec->meshCalls[0].batches;
  ASSERT_EQ(batches.size(), 2u);
  TextureLibrary& lib = world().State<TextureLibrary>();
  for (const MeshBatch& b : batches) {
    EXPECT_EQ(b.mesh, body.get());
    // The library hands out the same texture object for the same name, so the pointers can be
    // compared.
    EXPECT_EQ(b.texture, (b.submesh == 0 ? lib.Get("spots(#c08040,#603010)") : lib.Get("stripes(#222,#444,6)")).get());
  }
  EXPECT_EQ(logs.Count(LogLevel::Error), 1);
  EXPECT_TRUE(logs.Contains("no/such/mesh", LogLevel::Error));
}

// Blending mixes a surface with what is already drawn behind it, so the see-through boxes must go
// from far to near, after the opaque one. They are created in a different order, so the result has
// to come from sorting.
TEST_F(RenderSystemTest, TransparentMeshesDrawLastFarthestFirst) {
  MakeMesh(PrimitiveType::Box, {0, 0, 5}, "", {1, 0, 0, 0.5f});
  MakeMesh(PrimitiveType::Box, {0, 0, 15}, "", {0, 1, 0, 0.5f});
  MakeMesh(PrimitiveType::Box, {0, 0, 10}, "", {0, 0, 1, 1});
  MakeMesh(PrimitiveType::Box, {0, 0, 25}, "", {1, 1, 0, 0.5f});
  Step(1);
  ASSERT_EQ(rec->meshCalls.size(), 1u);
  const auto& call = rec->meshCalls[0];
  ASSERT_EQ(call.batches.size(), 4u);
  EXPECT_FALSE(call.batches[0].transparent);
  std::vector<float> z;
  for (size_t i = 1; i < 4; ++i) {
    EXPECT_TRUE(call.batches[i].transparent);
    // Column 3 of the model matrix is the translation, so its z is the position the box was given.
    // The transparent boxes share a mesh and texture but get a batch each, which lets their order
    // be kept.
    z.push_back(call.instances[call.batches[i].firstInstance].model[3].z);
  }
  EXPECT_EQ(z, (std::vector<float>{25, 15, 5}));
}

TEST_F(RenderSystemTest, SmallOnScreenMeshesAreLitPerVertexInBatchesOfTheirOwn) {
  // One box mesh at several distances (a box has no coarser levels, so only the lighting splits).
  struct Case {
    float z;
    bool vertexLit;
  } cases[] = {{-7, false}, {0, false}, {30, true}, {80, true}};
  // The boxes stand 3, 10, 40 and 90 units away, about 360, 108, 27 and 12 pixels across. The
  // switch to vertex lighting therefore lies somewhere between 108 and 27 pixels.
  for (const Case& c : cases) MakeMesh(PrimitiveType::Box, {0, 0, c.z});
  Step(1);
  ASSERT_EQ(rec->meshCalls.size(), 1u);
  const auto& call = rec->meshCalls[0];
  ASSERT_EQ(call.batches.size(), 2u) << "near boxes lit per pixel, far ones per vertex";
  for (const Case& c : cases) {
    int found = 0;
    for (const MeshBatch& b : call.batches)
      for (uint32_t i = b.firstInstance; i < b.firstInstance + b.instanceCount; ++i)
        if (call.instances[i].model[3].z == c.z) {
          // Each box has its own z, so an exact match identifies it. The count then catches a box
          // that is missing or was put into both batches.
          ++found;
          EXPECT_EQ(b.vertexLit, c.vertexLit) << "box at z " << c.z;
        }
    EXPECT_EQ(found, 1) << c.z;
  }
}

TEST_F(RenderSystemTest, TerrainsAndMarkedMeshesAreLitPerVertexAtAnySize) {
  GameObject* ground = Make("ground");
  ground->transform().SetPosition({-50, -2, -5});
  auto* terrain = ground->AddComponent<TerrainRenderer>();
  terrain->materials.resize(1);
  MeshRenderer* marked = MakeMesh(PrimitiveType::Box, {0, 0, 0});
  marked->lightPerVertex = true;
  MeshRenderer* plain = MakeMesh(PrimitiveType::Sphere, {1, 0, 0});
  Step(1);
  ASSERT_EQ(rec->meshCalls.size(), 1u);
  // Keyed by mesh, which works because the terrain, the box and the sphere use three different
  // meshes. The size is checked before the lookups, since operator[] would add a false entry for a
  // mesh that was not drawn.
  std::map<const Mesh*, bool> vertexLit;
  for (const MeshBatch& b : rec->meshCalls[0].batches) vertexLit[b.mesh] = b.vertexLit;
  ASSERT_EQ(vertexLit.size(), 3u);
  EXPECT_TRUE(vertexLit[terrain->ResolveMesh()]) << "a terrain, though it fills the view";
  EXPECT_TRUE(vertexLit[marked->ResolveMesh()]) << "a large box marked so";
  EXPECT_FALSE(vertexLit[plain->ResolveMesh()]) << "a large sphere lit per pixel";

  // The flag is changed after the terrain has been drawn once and must take effect in the next
  // frame.
  terrain->lightPerVertex = false;
  Step(1);
  for (const MeshBatch& b : rec->meshCalls[0].batches)
    if (b.mesh == terrain->ResolveMesh()) {
      EXPECT_FALSE(b.vertexLit) << "a scene can ask for per-pixel lighting";
    }
}

TEST_F(RenderSystemTest, TexturesTooFineToShowDrawAsTheirMeanColour) {
  // A one-texel checker (64x64, flat from its first mipmap level on) on unit spheres, whose
  // bounding sphere (their box's) is about 1080 / distance pixels across at 720 pixels high: flat
  // from 64 / (2 pi) = 10.2 pixels, beyond about 106 units. Another sphere at 150 with a coarse
  // checker keeps it; a see-through one keeps its texture too.
  const char* fine = "checker(#ffffff,#000000,64)";
  // At 30 units this sphere is about 36 pixels across, well above the 10.2 where the checker turns
  // flat. The ones near z 140 are about 7.2 pixels across, below it.
  MeshRenderer* near = MakeMesh(PrimitiveType::Sphere, {0, 0, 20}, fine);
  MeshRenderer* far = MakeMesh(PrimitiveType::Sphere, {2, 0, 140}, fine, {0.5f, 1, 1, 1});
  MeshRenderer* coarse = MakeMesh(PrimitiveType::Sphere, {4, 0, 140}, "checker(#ffffff,#000000,4)");
  MeshRenderer* glass = MakeMesh(PrimitiveType::Sphere, {6, 0, 140}, fine, {1, 1, 1, 0.5f});
  // Finds an object's instance by its x position, so the four spheres need different ones (0, 2,
  // 4, 6). A null result means drawn without a texture; an object that was not drawn also returns
  // null but fails the test. The instance's colour comes back through the pointer.
  const auto drawnWith = [&](const MeshRenderer* r, Color* color) -> const Texture* {
    for (const auto& call : rec->meshCalls)
      for (const MeshBatch& b : call.batches)
        for (uint32_t i = b.firstInstance; i < b.firstInstance + b.instanceCount; ++i)
          if (call.instances[i].model[3].x == r->transform().position().x) {
            *color = call.instances[i].color;
            return b.texture;
          }
    ADD_FAILURE() << "not drawn";
    return nullptr;
  };
  TextureLibrary& lib = world().State<TextureLibrary>();
  Step(1);
  Color color;
  EXPECT_EQ(drawnWith(near, &color), lib.Get(fine).get());
  EXPECT_EQ(drawnWith(far, &color), nullptr) << "drawn without the fetch";
  // Half the checker is white and half black, so its mean is 0.5: red becomes 0.5 * 0.5 = 0.25 and
  // green 1 * 0.5 = 0.5. Alpha stays at 1, so the sphere remains opaque.
  EXPECT_NEAR(color.r, 0.25f, 1e-3) << "the material's colour times the texture's mean grey";
  EXPECT_NEAR(color.g, 0.5f, 1e-3);
  EXPECT_EQ(color.a, 1.0f);
  EXPECT_NE(drawnWith(coarse, &color), nullptr);
  EXPECT_EQ(color.r, 1.0f);
  EXPECT_NE(drawnWith(glass, &color), nullptr);

  // At half the render scale an object is drawn into half the pixels: 70 units away the near
  // sphere is 15.4 window pixels across, 7.7 drawn, so flat only at the lower scale.
  near->transform().SetPosition({0, 0, 60});
  Step(1);
  EXPECT_NE(drawnWith(near, &color), nullptr);
  rec->SetRenderScale(0.5f);
  Step(1);
  EXPECT_EQ(drawnWith(near, &color), nullptr);
  // Back to full scale, so that fog alone accounts for the changes that follow.
  rec->SetRenderScale(1);

  // Dense fog hides even the coarse checker on the far sphere; a camera without fog shows it.
  RenderSettings& settings = world().State<RenderSettings>();
  settings.fog = true;
  settings.fogMode = FogMode::ExponentialSquared;
  // At 150 units the squared exponent is (0.05 * 150)^2 = 56.25, which leaves practically nothing
  // of the surface visible.
  settings.fogDensity = 0.05f;
  Step(1);
  EXPECT_EQ(drawnWith(coarse, &color), nullptr);
  // The world's fog stays switched on; the camera's own flag is enough to bring the texture back.
  camera->fog = false;
  Step(1);
  EXPECT_NE(drawnWith(coarse, &color), nullptr);
}

TEST_F(RenderSystemTest, OpaqueBatchesGoFrontToBackBeforeTheTransparentOnes) {
  // Each mesh kind its own batch; the nearest instance of each decides where its batch goes.
  struct Case {
    PrimitiveType type;
    float z;
    float alpha;
  } cases[] = {{PrimitiveType::Sphere, 40, 1}, {PrimitiveType::Box, -5, 1},  {PrimitiveType::Box, 60, 1},
               {PrimitiveType::Cylinder, 20, 1}, {PrimitiveType::Cone, 1, 0.5f}, {PrimitiveType::Capsule, 10, 1}};
  // The cases are listed out of depth order, so the expected order cannot come from the order of
  // creation.
  for (const Case& c : cases) MakeMesh(c.type, {0, 0, c.z}, "", {1, 1, 1, c.alpha});
  Step(1);
  ASSERT_EQ(rec->meshCalls.size(), 1u);
  const auto& call = rec->meshCalls[0];
  std::vector<float> nearestZ;
  bool transparentSeen = false;
  for (const MeshBatch& b : call.batches) {
    if (b.transparent) {
      transparentSeen = true;
      continue;
    }
    EXPECT_FALSE(transparentSeen) << "an opaque batch after a transparent one";
    // Each batch holds a single instance here, so its first one is also its nearest.
    nearestZ.push_back(call.instances[b.firstInstance].model[3].z);
    EXPECT_FLOAT_EQ(b.nearest, nearestZ.back() + 10) << "the camera stands at z -10";
  }
  EXPECT_TRUE(transparentSeen);
  // The far box (60) is lit per vertex and so a batch apart from the near one (-5).
  EXPECT_EQ(nearestZ, (std::vector<float>{-5, 10, 20, 40, 60}));
}

TEST_F(RenderSystemTest, CamerasDrawInDepthOrderAndSwitchedOffOnesAreSkipped) {
  // The camera made first gets the highest depth, so drawing in order of creation would fail. The
  // switched-off camera's depth lies between the other two.
  camera->depth = 5;
  camera->backgroundColor = {1, 0, 0, 1};
  Camera* under = MakeCamera("Under", {0, 0, 0}, -1);
  under->backgroundColor = {0, 1, 0, 1};
  Camera* off = MakeCamera("Off", {0, 0, 0}, 0);
  off->SetEnabled(false);
  // The rectangle is a fraction of the 1280 by 720 drawable: 0.25 * 1280 = 320 and 0.5 * 720 = 360
  // pixels.
  under->rect = {0, 0, 0.25f, 0.5f};
  Step(1);
  ASSERT_EQ(rec->cameras.size(), 2u);
  EXPECT_EQ(rec->cameras[0].background, (Color{0, 1, 0, 1}));
  EXPECT_EQ(rec->cameras[0].pixelRect, (Rect{0, 0, 320, 360}));
  EXPECT_EQ(rec->cameras[1].background, (Color{1, 0, 0, 1}));
  EXPECT_EQ(system->stats().cameras, 2);
}

// The order number outranks distance: the white sprite is nearest but has order -2 and is drawn
// first. Distance decides just between the two sprites of order 0.
TEST_F(RenderSystemTest, SpritesSortByOrderThenFarthestFirst) {
  struct S {
    int order;
    float z;
    Color color;
  } sprites[] = {{1, 5, {1, 0, 0, 1}}, {0, 5, {0, 1, 0, 1}}, {0, 20, {0, 0, 1, 1}}, {-2, 1, {1, 1, 1, 1}}};
  for (const S& s : sprites) {
    GameObject* o = Make("sprite");
    o->transform().SetPosition({0, 0, s.z});
    auto* r = o->AddComponent<SpriteRenderer>();
    // A white picture leaves the tint unchanged, so the vertex colours identify the sprites.
    r->sprite = "solid(#ffffff)";
    r->sortingOrder = s.order;
    r->color = s.color;
  }
  Step(1);
  ASSERT_EQ(rec->quadCalls.size(), 1u);
  const auto& v = rec->quadCalls[0];
  ASSERT_EQ(v.size(), 16u);
  // Expected order: white (-2), blue (0, far), green (0, near), red (1).
  const uint8_t expected[4][3] = {{255, 255, 255}, {0, 0, 255}, {0, 255, 0}, {255, 0, 0}};
  for (int q = 0; q < 4; ++q)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(v[q * 4].color[k], expected[q][k]) << "quad " << q;
  // A 4x4 texture at 100 pixels per unit is 0.04 units wide, centred on the pivot.
  EXPECT_NEAR(v[0].position.x, -0.02f, 1e-6f);
  EXPECT_NEAR(v[2].position.y, 0.02f, 1e-6f);
}

TEST_F(RenderSystemTest, ASpriteWithoutAPictureDrawsNothing) {
  GameObject* o = Make("empty slot");
  auto* r = o->AddComponent<SpriteRenderer>();
  Step(1);
  // The renderer gets no quad call at all, rather than one with no vertices.
  EXPECT_TRUE(rec->quadCalls.empty()) << "a picture slot left blank shows nothing";
  r->sprite = "solid(#ffffff)";
  Step(1);
  ASSERT_EQ(rec->quadCalls.size(), 1u);
  EXPECT_EQ(rec->quadCalls[0].size(), 4u);
  r->sprite.clear();
  r->SetTexture(TextureLibrary::White());
  Step(1);
  ASSERT_EQ(rec->quadCalls.size(), 1u) << "a texture given directly draws without a name";
}

TEST_F(RenderSystemTest, DebugLinesDrawInEveryCameraAndClearAfterTheFrame) {
  MakeCamera("Second", {0, 0, 0}, 1);
  world().State<DebugLines>().Add({{Vec3(0), Vec3(1)}, {Vec3(1), Vec3(2)}}, {0, 1, 0, 1});
  Step(1);
  // Both cameras get the 4 vertices of the two segments, so the lines may be cleared only after
  // the last camera has drawn.
  EXPECT_EQ(rec->lineCalls, (std::vector<size_t>{4, 4}));
  // This 4 counts lines, not vertices: two segments in each of two cameras.
  EXPECT_EQ(system->stats().lines, 4);
  EXPECT_TRUE(world().State<DebugLines>().vertices().empty());
  Step(1);
  EXPECT_TRUE(rec->lineCalls.empty());
}

TEST_F(RenderSystemTest, CaptureIsDeliveredOnceAtTheEndOfTheFrame) {
  int calls = 0;
  Bitmap got;
  // The callback runs later, during Step, and writes to the locals by reference, so they have to
  // outlive that call. The picture is copied for use after the callback returns.
  system->RequestCapture([&](const Bitmap& img) {
    ++calls;
    got = img;
  });
  EXPECT_EQ(calls, 0);
  Step(1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(got.width, 4);
  // A second frame shows that the request was used up by the first.
  Step(1);
  EXPECT_EQ(calls, 1);
}

TEST(NullRenderer, CountsAFrameAndCapturesABlankPictureOfItsSize) {
  World world;
  auto& system = world.AddSystem<RenderSystem>(std::make_unique<NullRenderer>(PixelSize{320, 200}));
  GameObject* cam = world.CreateObject("cam");
  // A solid background needs no sky draw, so the single draw call counted below is the batch of
  // ten boxes. At 12 triangles a box that gives 120.
  cam->AddComponent<Camera>()->clearFlags = CameraClearFlags::SolidColor;
  for (int i = 0; i < 10; ++i) world.CreateObject("box")->AddComponent<MeshRenderer>()->transform().SetPosition({0, 0, 5});
  Bitmap shot;
  system.RequestCapture([&](const Bitmap& img) { shot = img; });
  world.Step(1 / 60.0f);
  EXPECT_EQ(system.stats().drawCalls, 1);
  EXPECT_EQ(system.stats().meshInstances, 10);
  EXPECT_EQ(system.stats().triangles, 120);
  EXPECT_EQ(shot.width, 320);
  EXPECT_EQ(shot.height, 200);
}

TEST(Canvas2D, BatchesAHudByTextureWhileKeepingOrder) {
  // The canvas is given raw pointers, so this list keeps the textures alive until the flush.
  std::vector<std::shared_ptr<Texture>> textures;
  for (int i = 0; i < 12; ++i) textures.push_back(Texture::Create(Bitmap(2, 2)));
  NullRenderer renderer;
  Canvas2D canvas;
  canvas.Begin({1280, 720});
  // A HUD: panels (plain colour), a font atlas and six icons, interleaved 200 times.
  for (int i = 0; i < 200; ++i) {
    canvas.DrawRect({float(i), 0, 10, 10}, {0, 0, 0, 0.5f});
    canvas.DrawQuad({float(i), 20, 8, 8}, Canvas2D::kFullUv, textures[0].get(), {1, 1, 1, 1});
    // The icons cycle through textures 1 to 6. With the atlas and the plain colour of the panels
    // that makes eight, the most one draw can take.
    canvas.DrawQuad({float(i), 40, 8, 8}, Canvas2D::kFullUv, textures[1 + i % 6].get(), {1, 1, 1, 1});
  }
  EXPECT_EQ(canvas.quadCount(), 600u);
  EXPECT_EQ(canvas.batchCount(), 1u) << "eight textures fit one draw";
  // Texture 7 is the ninth and opens a new batch; 8 to 11 still fit into it.
  for (int i = 7; i < 12; ++i) canvas.DrawQuad({0, 0, 1, 1}, Canvas2D::kFullUv, textures[i].get(), {1, 1, 1, 1});
  EXPECT_EQ(canvas.batchCount(), 2u) << "a ninth texture starts a second draw";
  canvas.SetScissor({0, 0, 100, 100});
  // The second batch has room for this plain rectangle, so the changed clip alone starts the
  // third. It is also quad number 606, after 600 for the HUD and 5 extra textures.
  canvas.DrawRect({0, 0, 5, 5}, {1, 0, 0, 1});
  EXPECT_EQ(canvas.batchCount(), 3u) << "a clip change starts a draw";
  renderer.BeginFrame();
  // Flushing hands the batches to the renderer and leaves the canvas empty.
  canvas.Flush(renderer);
  EXPECT_EQ(renderer.stats().drawCalls, 3);
  EXPECT_EQ(renderer.stats().quads, 606);
  EXPECT_EQ(canvas.quadCount(), 0u);
}

}  // namespace
}  // namespace tf::test
