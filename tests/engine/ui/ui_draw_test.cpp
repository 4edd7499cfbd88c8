// The UI's draw list through the abstract renderer, headless: every triangle reaches the renderer
// as one quad in list order with its colour and a uv flipped to the renderer's bottom-up rows;
// atlas pages are handed over again only when they change; asset textures resolve by name.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/null_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/render/texture_library.h"
#include "engine/ui/ui_draw_system.h"
#include "tests/engine/ui/ui_fixture.h"

namespace tf::test {
namespace {

// Counts like the null renderer and keeps the 2D quads of the frame.
class QuadRecorder final : public Renderer {
 public:
  // The same 1280x720 that UiFixture gives the UI, so layout positions and renderer pixels agree
  // without scaling.
  PixelSize drawableSize() const override { return {1280, 720}; }
  void BeginFrame() override {
    // Dropping the previous frame's data here means that after a Step the tests read one frame
    // only; without it, triangle t would no longer start at vertex t * 4 on a second Step.
    stats_ = {};
    vertices.clear();
    textures.clear();
  }
  void BeginCamera(const CameraView& view, const SceneLighting& lighting) override { CountCamera(view, lighting); }
  void DrawMeshes(std::span<const MeshInstance>, std::span<const MeshBatch> batches) override { CountMeshes(batches); }
  void DrawQuads(std::span<const QuadVertex> v, std::span<const QuadBatch> batches, const Mat4&, bool) override {
    CountQuads(v, batches);
    vertices.insert(vertices.end(), v.begin(), v.end());
    // The texture list is flattened over the batches without removing duplicates, so a size of 1
    // means one texture slot in the whole frame.
    for (const QuadBatch& b : batches)
      for (int i = 0; i < b.textureCount; ++i) textures.push_back(b.textures[i]);
  }
  void DrawLines(std::span<const LineVertex> v) override { CountLines(v); }
  void BeginOverlay() override {}
  bool CaptureFrame(Bitmap&) override { return false; }

  std::vector<QuadVertex> vertices;
  std::vector<const Texture*> textures;
};

class UiDraw : public UiFixture {
 public:
  UiDraw() {
    // The world takes ownership of the recorder through the render system, so the plain pointer is
    // taken before the move empties the unique_ptr.
    auto recorder = std::make_unique<QuadRecorder>();
    recorder_ = recorder.get();
    world().AddSystem<RenderSystem>(std::move(recorder));
    draw_ = &world().AddSystem<UiDrawSystem>();
    canvas_ = &MakeCanvas("Canvas")->gameObject();
  }

  // Looks through the last frame's batches, so null means that no quad batch used the texture, not
  // that it was never loaded.
  const Texture* TextureNamed(const std::string& name) const {
    for (const Texture* t : recorder_->textures)
      if (t->name() == name) return t;
    return nullptr;
  }

  QuadRecorder* recorder_ = nullptr;
  UiDrawSystem* draw_ = nullptr;
  GameObject* canvas_ = nullptr;
};

TEST_F(UiDraw, EveryTriangleBecomesOneQuadInListOrder) {
  GameObject* panel = MakeBox("Panel", canvas_, {100, 100, 200, 50});
  panel->AddComponent<Image>()->color = {1, 0, 0, 0.5f};
  GameObject* label = MakeBox("Label", canvas_, {100, 200, 300, 40});
  label->AddComponent<Text>()->text = "Tidefang";
  Step();

  const DrawList& list = ui().drawList();
  const size_t triangles = list.indices().size() / 3;
  // The panel alone makes two triangles, so more than two proves that the label's glyphs are in
  // the list as well.
  ASSERT_GT(triangles, 2u);
  EXPECT_EQ(draw_->lastQuadCount(), triangles);
  ASSERT_EQ(recorder_->vertices.size(), triangles * 4);
  EXPECT_EQ(recorder_->stats().quads, static_cast<int>(triangles));
  EXPECT_EQ(recorder_->stats().drawCalls, 1) << "panel and glyphs share one atlas page";

  for (size_t t = 0; t < triangles; ++t) {
    for (int corner = 0; corner < 4; ++corner) {
      // A triangle fills a quad by repeating its third corner: corners 0, 1, 2, 3 read indices t *
      // 3 + 0, 1, 2, 2, so triangle 1 reads entries 3, 4, 5, 5.
      const UiVertex& want = list.vertices()[list.indices()[t * 3 + std::min(corner, 2)]];
      const QuadVertex& got = recorder_->vertices[t * 4 + corner];
      ASSERT_EQ(Vec2(got.position), want.position) << "triangle " << t << " corner " << corner;
      ASSERT_FLOAT_EQ(got.uv.x, want.uv.x);
      ASSERT_FLOAT_EQ(got.uv.y, 1.0f - want.uv.y) << "the UI counts v from the top row, the renderer from the bottom";
      ASSERT_EQ(got.color[0], want.color.r);
      ASSERT_EQ(got.color[3], want.color.a);
    }
  }
}

TEST_F(UiDraw, AnAtlasPageIsHandedOverAgainOnlyWhenItChanges) {
  Text* text = MakeBox("Label", canvas_, {100, 200, 300, 40})->AddComponent<Text>();
  text->text = "a";
  Step();
  ASSERT_EQ(recorder_->textures.size(), 1u);
  const Texture* page = recorder_->textures[0];
  const uint32_t first = page->version();

  // Stepping with the text unchanged separates drawing from baking: the page is used again, but
  // its version must hold still.
  Step();
  EXPECT_EQ(page->version(), first) << "nothing new was baked";

  text->text = "aXYZ";  // new glyphs land on the same page
  Step();
  ASSERT_EQ(recorder_->textures.size(), 1u);
  EXPECT_EQ(recorder_->textures[0], page) << "the page keeps its texture";
  EXPECT_GT(page->version(), first) << "the renderer must upload the new glyphs";
}

TEST_F(UiDraw, AssetSpritesResolveThroughTheTextureLibrary) {
  // With no sprite set, this image draws from the atlas page; with the checker and the magenta
  // texture that makes the three textures counted below.
  MakeBox("Solid", canvas_, {0, 0, 50, 50})->AddComponent<Image>();
  MakeBox("Checker", canvas_, {60, 0, 50, 50})->AddComponent<Image>()->SetSprite("checker(#ffffff,#000000,4)");
  MakeBox("Missing", canvas_, {120, 0, 50, 50})->AddComponent<Image>()->SetSprite("no-such-texture");
  Step();

  const Texture* checker = TextureNamed("checker(#ffffff,#000000,4)");
  ASSERT_NE(checker, nullptr);
  // Comparing pointers shows that the quad carries the library's own texture object and not a copy
  // with the same name.
  EXPECT_EQ(checker, world().State<TextureLibrary>().Get("checker(#ffffff,#000000,4)").get());
  EXPECT_NE(TextureNamed("missing"), nullptr) << "a missing asset draws magenta";
  EXPECT_TRUE(logs.Contains("no-such-texture", LogLevel::Error));
  EXPECT_EQ(recorder_->stats().drawCalls, 1) << "three textures fit one draw";
}

TEST_F(UiDraw, WithoutARenderSystemNothingIsDrawn) {
  // The fixture's world already has a RenderSystem, so a separate world is needed here, with only
  // the UI and its draw system.
  World bare(1);
  UiSystem::Of(bare);
  UiDrawSystem& draw = bare.AddSystem<UiDrawSystem>();
  bare.Step(1 / 60.0f);
  EXPECT_EQ(draw.lastQuadCount(), 0u);
}

}  // namespace
}  // namespace tf::test
