// Model pictures headless: images that ask for pictures of a template get render targets of the
// asked size, which the UI then draws with; a later visit reuses them; a missing template or a
// world without a renderer falls back to the image's own sprite under the picture's name.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/render/texture_library.h"
#include "engine/ui/model_picture.h"
#include "engine/ui/ui_draw_system.h"
#include "tests/engine/ui/ui_fixture.h"

namespace tf::test {
namespace {

// Counts like the null renderer, draws into render targets, and keeps the textures quads use.
class PictureRenderer final : public Renderer {
 public:
  // Counts BeginTarget calls over the renderer's whole life. BeginFrame leaves it alone, so a test
  // can tell that a later frame or scene load drew nothing new.
  int targetsDrawn = 0;
  std::vector<const Texture*> quadTextures;

  PixelSize drawableSize() const override { return {1280, 720}; }
  void BeginFrame() override {
    // Stats and the texture list describe one frame only; without this reset, a texture drawn in
    // an earlier frame would still pass as drawn now.
    stats_ = {};
    quadTextures.clear();
  }
  void BeginCamera(const CameraView& v, const SceneLighting& l) override { CountCamera(v, l); }
  void DrawMeshes(std::span<const MeshInstance>, std::span<const MeshBatch> b) override { CountMeshes(b); }
  void DrawQuads(std::span<const QuadVertex> v, std::span<const QuadBatch> b, const Mat4&, bool) override {
    CountQuads(v, b);
    // One batch can carry several textures, so all textureCount entries are kept. The pointers own
    // nothing and serve only for comparing identity.
    for (const QuadBatch& batch : b) quadTextures.insert(quadTextures.end(), batch.textures, batch.textures + batch.textureCount);
  }
  void DrawLines(std::span<const LineVertex>) override {}
  void BeginOverlay() override {}
  bool CaptureFrame(Bitmap&) override { return false; }
  bool BeginTarget(const Texture& t) override {
    // The count goes up before the check, so a request for a texture that is not a render target
    // is counted too, though it is refused.
    ++targetsDrawn;
    return t.isRenderTarget();
  }
};

// The template has two mesh parts, Body and Fin, which is where the two mesh instances per picture
// come from.
constexpr const char* kCreature = R"({"object": {"name": "Creature", "children": [
  {"name": "Body", "components": [{"type": "MeshRenderer", "primitive": "Capsule", "materials": [{"color": "#3a7bd5"}]}]},
  {"name": "Fin", "position": [0, 1, 0], "scale": [0.1, 0.6, 0.4],
   "components": [{"type": "MeshRenderer", "primitive": "Box"}]}]}})";

// A canvas with one image per picture: {object name, template, picture name, size, sprite}.
std::string PictureScene(const std::vector<std::vector<std::string>>& pictures, bool panelActive = true) {
  std::string images;
  for (const auto& p : pictures) {
    // Puts a comma before each entry except the first, since JSON allows no trailing one.
    if (!images.empty()) images += ",";
    // Each entry needs all five strings. The size, p[3], goes in without quotes so that it parses
    // as a number, and the rest are quoted strings that must not need escaping.
    images += R"({"name": ")" + p[0] + R"(", "components": [{"type": "UiRect", "sizeDelta": [100, 100]},
      {"type": "Image", "sprite": ")" + p[4] + R"("},
      {"type": "ModelPicture", "model": ")" + p[1] + R"(", "picture": ")" + p[2] + R"(", "size": )" + p[3] +
              R"(, "shot": {"yaw": 30, "pitch": 10}}]})";
  }
  return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "active": )" + std::string(panelActive ? "true" : "false") + R"(, "children": [)" + images + "]}]}]}";
}

class ModelPictures : public UiFixture {
 public:
  ModelPictures() { scenes().AddTemplateFromString("Creature", kCreature); }
  // Call this before loading a scene, because the pictures are drawn during the load. The raw
  // pointer is taken before the move; the world's RenderSystem then owns the renderer, so the
  // pointer is good only while that system lives.
  void AddRenderer() {
    auto r = std::make_unique<PictureRenderer>();
    renderer = r.get();
    world().AddSystem<RenderSystem>(std::move(r));
    world().AddSystem<UiDrawSystem>();
  }
  // The lookup result is used unchecked, so the name must belong to an object in the loaded scene.
  Image* ImageAt(const std::string& name) { return world().Find("Canvas/Panel/" + name)->GetComponent<Image>(); }
  std::shared_ptr<Texture> Library(const std::string& name) { return world().State<TextureLibrary>().Get(name); }
  bool Registered(const std::string& name) { return world().State<TextureLibrary>().Has(name); }

  PictureRenderer* renderer = nullptr;
};

TEST_F(ModelPictures, EachImageShowsARenderTargetOfItsSizeThatTheUiDraws) {
  AddRenderer();
  LoadJson(PictureScene({{"A", "Creature", "picture/a", "256", "solid(#ff0000)"},
                         {"B", "Creature", "picture/b", "128", "solid(#00ff00)"},
                         {"C", "Creature", "picture/c", "64", "solid(#0000ff)"}}));
  // No Step has run yet: the targets are drawn by the time the load returns.
  EXPECT_EQ(renderer->targetsDrawn, 3);
  const struct {
    const char* image;
    const char* picture;
    int size;
  } expected[] = {{"A", "picture/a", 256}, {"B", "picture/b", 128}, {"C", "picture/c", 64}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.image);
    // The image started with a solid colour sprite; its sprite name now being the picture's name
    // shows that the swap took place.
    EXPECT_EQ(ImageAt(e.image)->sprite.name, e.picture);
    const auto texture = Library(e.picture);
    EXPECT_TRUE(texture->isRenderTarget());
    EXPECT_EQ(texture->width(), e.size);
    EXPECT_EQ(texture->height(), e.size);
    EXPECT_TRUE(world().Find(std::string("Canvas/Panel/") + e.image)->GetComponent<ModelPicture>()->drawn());
  }
  // Three pictures of two parts give 6. The sum holds because no BeginFrame resets the stats
  // between the pictures.
  EXPECT_EQ(renderer->stats().meshInstances, 6) << "two parts per picture";

  // The quads are recorded when the UI draws a frame, so the texture list needs this step.
  Step();
  for (const char* name : {"picture/a", "picture/b", "picture/c"}) {
    const Texture* texture = Library(name).get();
    EXPECT_NE(std::find(renderer->quadTextures.begin(), renderer->quadTextures.end(), texture),
              renderer->quadTextures.end())
        << name << " is drawn by the UI";
  }
  EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
}

TEST_F(ModelPictures, ALaterVisitShowsTheSamePictureWithoutDrawingAgain) {
  AddRenderer();
  const std::string scene = PictureScene({{"A", "Creature", "picture/a", "128", "solid(#ff0000)"}});
  LoadJson(scene);
  // Holding the shared pointer keeps the first texture alive, so the equality below cannot be met
  // by a new texture at a reused address.
  const auto first = Library("picture/a");
  Step();
  LoadJson(scene, "second visit");
  // The count covers both loads, so 1 means that the second one drew nothing.
  EXPECT_EQ(renderer->targetsDrawn, 1);
  EXPECT_EQ(Library("picture/a"), first);
  for (Component* c : world().AllOfType(ModelPicture::StaticType())) {
    EXPECT_EQ(c->gameObject().GetComponent<Image>()->sprite.name, "picture/a");
    EXPECT_TRUE(static_cast<ModelPicture*>(c)->drawn());
  }
}

TEST_F(ModelPictures, APictureInAHiddenPanelIsDrawnWhenThePanelFirstShows) {
  AddRenderer();
  const auto roots = LoadJson(PictureScene({{"A", "Creature", "picture/a", "128", "solid(#ff0000)"}}, false));
  ASSERT_EQ(roots.size(), 1U);
  EXPECT_FALSE(Registered("picture/a"));
  // The root is the canvas and its first child the panel. Activating it draws the picture at once,
  // as the count is checked with no Step between.
  roots[0]->transform().GetChild(0)->SetActive(true);
  EXPECT_EQ(renderer->targetsDrawn, 1);
  EXPECT_TRUE(Library("picture/a")->isRenderTarget());
  EXPECT_EQ(ImageAt("A")->sprite.name, "picture/a");
}

TEST_F(ModelPictures, WithoutAPictureTheImageSpriteAnswersToThePictureName) {
  struct Case {
    const char* what;
    bool renderer;
    const char* model;
    LogLevel level;
    const char* said;
  };
  for (const Case& c : {Case{"no renderer", false, "Creature", LogLevel::Info, "no renderer"},
                        Case{"missing template", true, "NoSuchCreature", LogLevel::Warning, "no model template"}}) {
    SCOPED_TRACE(c.what);
    // The fixture's constructor runs once for both cases, so each case starts from a fresh world
    // and repeats the setup: template, screen size and, where wanted, renderer.
    ResetWorld();
    scenes().AddTemplateFromString("Creature", kCreature);
    UiSystem::Of(world()).SetScreenSize({1280, 720});
    if (c.renderer) AddRenderer();
    // Cleared after the setup and before the load, so the expected line can only come from loading
    // this case's scene.
    logs.Clear();
    LoadJson(PictureScene({{"A", c.model, "picture/a", "128", "solid(#ff0000)"}}));
    EXPECT_TRUE(logs.Contains(c.said, c.level));
    EXPECT_EQ(ImageAt("A")->sprite.name, "picture/a");
    // Compares pointers, so both names must lead to the very same texture object and not to an
    // equal copy.
    EXPECT_EQ(Library("picture/a"), Library("solid(#ff0000)")) << "the old picture under the new name";
    EXPECT_FALSE(world().Find("Canvas/Panel/A")->GetComponent<ModelPicture>()->drawn());
  }
}

TEST_F(ModelPictures, ABuiltInSpriteCannotStandInAndStaysAsItIs) {
  // No renderer is added, so this takes the fallback path. The built-in sprite is not registered
  // under the picture's name, and the image keeps its own sprite name.
  LoadJson(PictureScene({{"A", "Creature", "picture/a", "128", "ui/rounded"}}));
  EXPECT_EQ(ImageAt("A")->sprite.name, "ui/rounded");
  EXPECT_FALSE(Registered("picture/a"));
}

}  // namespace
}  // namespace tf::test
