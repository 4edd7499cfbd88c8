// Pictures of a model, headless: the framing camera keeps every point inside the margins and fills
// the picture, and RenderToTexture hands the renderer the subject's switched-on parts, placed
// relative to the subject, inside a render target of the asked size.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/mesh_renderer.h"
#include "engine/render/null_renderer.h"
#include "engine/render/picture.h"
#include "engine/render/render_system.h"
#include "engine/render/software_renderer.h"
#include "engine/render/texture.h"
#include "tests/support/world_fixture.h"

namespace tf::test {
namespace {

// Where a point lands in normalised device coordinates (x, y in -1..1 inside the picture).
Vec3 Ndc(const CameraView& view, const Vec3& p) {
  const Vec4 clip = view.viewProjection * Vec4(p, 1);
  // Checked before the division: with a negative w the quotient could still land inside -1..1 and
  // make a point behind the camera look well framed.
  EXPECT_GT(clip.w, 0) << "the point is behind the camera";
  return Vec3(clip) / clip.w;
}

// The three low bits of k pick the sign on x, y and z, so counting to 8 visits each corner once.
// For example k = 5 gives +x, -y, +z.
std::vector<Vec3> BoxCorners(const Vec3& centre, const Vec3& half) {
  std::vector<Vec3> out;
  for (int k = 0; k < 8; ++k)
    out.push_back(centre + Vec3((k & 1) ? half.x : -half.x, (k & 2) ? half.y : -half.y, (k & 4) ? half.z : -half.z));
  return out;
}

TEST(FramePicture, EveryPointStaysInsideTheMarginsAndTheTightAxisTouchesThem) {
  struct Shape {
    const char* name;
    std::vector<Vec3> points;
  };
  // Three of the four shapes lie off the origin, so a camera that simply aimed at (0, 0, 0) would
  // miss the margins.
  const std::vector<Shape> shapes = {
      {"long along z", BoxCorners({3, 0.5f, -2}, {0.4f, 0.25f, 1.5f})},
      {"tall", BoxCorners({0, 1.1f, 0}, {0.3f, 1.1f, 0.3f})},
      {"flat and wide", BoxCorners({-5, 0, 7}, {2.0f, 0.05f, 0.5f})},
      {"scattered", {{0, 0, 0}, {1, 2, -1}, {-0.5f, 0.3f, 2}, {0.2f, -1, 0.4f}}},
  };
  struct Shot {
    float yaw, pitch, margin;
    PixelSize size;
  };
  // Square, wide and tall pictures are mixed with turned and tilted views, so that sometimes the
  // width and sometimes the height is what limits the framing.
  const Shot shots[] = {{0, 0, 0, {64, 64}},          {35, 15, 0.06f, {128, 128}}, {-60, 30, 0.1f, {160, 90}},
                        {90, -10, 0.2f, {90, 160}}, {180, 45, 0.3f, {100, 100}}};
  for (const Shape& shape : shapes)
    for (const Shot& s : shots) {
      SCOPED_TRACE(std::string(shape.name) + ", yaw " + std::to_string(s.yaw) + ", pitch " + std::to_string(s.pitch));
      PictureSetup setup;
      setup.yaw = s.yaw;
      setup.pitch = s.pitch;
      setup.margin = s.margin;
      const CameraView view = FramePicture(shape.points, setup, s.size);
      EXPECT_EQ(view.pixelRect.width, s.size.width);
      EXPECT_EQ(view.pixelRect.height, s.size.height);
      // Margins are a share of the picture on each side, while device coordinates are 2 units
      // wide. A margin of 0.1 therefore takes 0.2 off each side, and points may reach 1 - 0.2 =
      // 0.8.
      const float fill = 1 - 2 * s.margin;
      // Starts outside the range the other way round, so the first point replaces both ends.
      Vec2 lo(10), hi(-10);
      for (const Vec3& p : shape.points) {
        const Vec3 ndc = Ndc(view, p);
        EXPECT_LE(std::abs(ndc.x), fill + 1e-4f);
        EXPECT_LE(std::abs(ndc.y), fill + 1e-4f);
        // Strictly between the near and far planes, or part of the subject would be clipped away.
        EXPECT_GT(ndc.z, -1);
        EXPECT_LT(ndc.z, 1);
        lo = glm::min(lo, Vec2(ndc));
        hi = glm::max(hi, Vec2(ndc));
      }
      // The closest framing: one axis spans the whole free width, from margin to margin.
      const bool tightX = std::abs(hi.x - fill) < 1e-3f && std::abs(lo.x + fill) < 1e-3f;
      const bool tightY = std::abs(hi.y - fill) < 1e-3f && std::abs(lo.y + fill) < 1e-3f;
      // Both ends of the axis must touch their margins, so a picture that is off centre fails even
      // when it is large enough. Only one axis can be demanded, because the other depends on the
      // subject's proportions.
      EXPECT_TRUE(tightX || tightY) << "x " << lo.x << ".." << hi.x << ", y " << lo.y << ".." << hi.y;
    }
}

TEST(FramePicture, TheCameraLooksAtTheFaceFromTheRightAndFromAbove) {
  const std::vector<Vec3> points = BoxCorners({0, 0, 0}, Vec3(0.5f));
  PictureSetup setup;
  setup.yaw = 0;
  setup.pitch = 0;
  // The face is at z = 0.5, so the camera has to stand clear in front of it.
  EXPECT_GT(FramePicture(points, setup, {64, 64}).position.z, 1) << "yaw 0: in front of the +z face";
  setup.yaw = 40;
  setup.pitch = 20;
  // Yaw 40 and pitch 20 put the camera in the direction (0.60, 0.34, 0.72) from the box, so all
  // three coordinates are positive. Each must also lie beyond the box's half size of 0.5.
  const Vec3 eye = FramePicture(points, setup, {64, 64}).position;
  EXPECT_GT(eye.x, 0.5f) << "a positive yaw moves to the model's right (+x)";
  EXPECT_GT(eye.z, 0.5f);
  EXPECT_GT(eye.y, 0.5f) << "a positive pitch looks down from above";
}

TEST(FramePicture, TheLightTurnsWithTheCamera) {
  PictureSetup setup;
  setup.lightDirection = {0, 0, 1};  // straight into the picture
  setup.yaw = 90;
  setup.pitch = 0;
  const CameraView view = FramePicture(BoxCorners({0, 0, 0}, Vec3(1)), setup, {32, 32});
  // The light is given relative to the camera, so the finished view is needed to turn it into a
  // world direction. At yaw 90 the camera stands on the +x side, and straight into the picture
  // becomes -x.
  const SceneLighting lighting = PictureLighting(setup, view);
  EXPECT_NEAR(lighting.lightDirection.x, -1, 1e-4f) << "the camera on the +x side looks (and lights) along -x";
  // A picture takes its ambient light from its own setup and has neither fog nor sky.
  EXPECT_FALSE(lighting.settings.fog);
  EXPECT_EQ(lighting.settings.sky, SkyMode::None);
  EXPECT_EQ(lighting.settings.ambientLight, setup.ambientLight);
}

// Keeps the calls, in order, and draws into render targets when told it can.
class TargetRecorder final : public Renderer {
 public:
  // The answer BeginTarget gives. False plays a renderer that cannot draw into textures.
  bool targets = true;
  std::vector<std::string> calls;
  // A copy, because the span passed to DrawMeshes only borrows the caller's memory. Each call
  // replaces the last one's instances.
  std::vector<MeshInstance> instances;
  CameraView camera;
  // Not owned and kept for comparing addresses only, so it must not be followed once the picture
  // has been released.
  const Texture* target = nullptr;

  // Unlike any picture size used here, so a view that took its size from the screen would be
  // noticed.
  PixelSize drawableSize() const override { return {1280, 720}; }
  void BeginFrame() override { stats_ = {}; }
  void BeginCamera(const CameraView& v, const SceneLighting& l) override {
    // The counting calls feed the numbers that system->stats() reports, so an override without
    // them would leave those at zero.
    CountCamera(v, l);
    camera = v;
    calls.push_back("camera");
  }
  void DrawMeshes(std::span<const MeshInstance> i, std::span<const MeshBatch> b) override {
    CountMeshes(b);
    instances.assign(i.begin(), i.end());
    calls.push_back("meshes");
  }
  // Quads, lines and the overlay leave no entry in calls, so the expected call lists speak only of
  // targets, cameras and meshes.
  void DrawQuads(std::span<const QuadVertex>, std::span<const QuadBatch>, const Mat4&, bool) override {}
  void DrawLines(std::span<const LineVertex>) override {}
  void BeginOverlay() override {}
  bool CaptureFrame(Bitmap&) override { return false; }
  bool BeginTarget(const Texture& t) override {
    // Noted before the answer is given, so a refused target shows up in the list as well.
    calls.push_back("target");
    target = &t;
    return targets;
  }
  void EndTarget() override { calls.push_back("end"); }
};

// A creature template: a red trunk with a head, a blue hat switched off, a green tail whose
// renderer is disabled, and a part without a renderer.
constexpr const char* kCreature = R"({"object": {
  "name": "Creature", "position": [100, 5, 0], "rotation": [0, 90, 0],
  "children": [
    {"name": "Trunk", "position": [0, 1, 0], "scale": [1, 1, 2],
     "components": [{"type": "MeshRenderer", "primitive": "Box", "materials": [{"color": "#ff0000"}]}],
     "children": [
       {"name": "Head", "position": [0, 0.5, 0.5],
        "components": [{"type": "MeshRenderer", "primitive": "Sphere", "materials": [{"color": "#ffff00"}]}]}]},
    {"name": "Hat", "active": false,
     "components": [{"type": "MeshRenderer", "primitive": "Box", "materials": [{"color": "#0000ff"}]}]},
    {"name": "Tail", "position": [0, 0, -2],
     "components": [{"type": "MeshRenderer", "enabled": false, "primitive": "Box", "materials": [{"color": "#00ff00"}]}]},
    {"name": "Point", "position": [0, 0, 3]}
  ]}})";

class RenderToTexture : public WorldFixture {
 public:
  RenderToTexture() {
    auto r = std::make_unique<TargetRecorder>();
    // The plain pointer is taken before the move, since r is empty afterwards. The render system
    // owns the recorder from then on, and the pointer is good for as long as that system lives.
    recorder = r.get();
    system = &world().AddSystem<RenderSystem>(std::move(r));
    creature = scenes().AddTemplateFromString("Creature", kCreature);
  }
  TargetRecorder* recorder = nullptr;
  RenderSystem* system = nullptr;
  GameObject* creature = nullptr;
};

TEST_F(RenderToTexture, APrototypeDrawsItsSwitchedOnPartsIntoATargetOfTheAskedSize) {
  ASSERT_NE(creature, nullptr);
  // The prototype as a whole is inactive, so the picture cannot go by activeInHierarchy. What
  // counts is whether the parts below the subject are switched on themselves.
  ASSERT_FALSE(creature->activeInHierarchy()) << "a template prototype is never active";
  PictureSetup setup;
  setup.background = {0.2f, 0.3f, 0.4f, 0};
  const auto picture = system->RenderToTexture(world(), *creature, setup, {96, 64}, "picture/creature");
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(picture->isRenderTarget());
  EXPECT_EQ(picture->width(), 96);
  EXPECT_EQ(picture->height(), 64);
  EXPECT_EQ(picture->name(), "picture/creature");
  EXPECT_EQ(recorder->target, picture.get());
  // The target has to be open before the camera starts and closed after the meshes, or the drawing
  // would go to the screen.
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"target", "camera", "meshes", "end"}));

  EXPECT_EQ(recorder->camera.pixelRect.width, 96);
  EXPECT_EQ(recorder->camera.pixelRect.height, 64);
  EXPECT_EQ(recorder->camera.clearFlags, CameraClearFlags::SolidColor);
  EXPECT_EQ(recorder->camera.background, setup.background);

  // The trunk and its head only, where they sit in the template, not where its root stands.
  ASSERT_EQ(recorder->instances.size(), 2U);
  bool trunk = false, head = false;
  for (const MeshInstance& i : recorder->instances) {
    // The fourth column of the matrix holds the translation. Parts are told apart by colour, so
    // the order in which they are drawn does not matter.
    const Vec3 at(i.model[3]);
    if (i.color == Color{1, 0, 0, 1}) {
      trunk = true;
      // The root's position (100, 5, 0) and its quarter turn must not appear here, only the
      // trunk's place within the creature.
      EXPECT_NEAR(glm::length(at - Vec3(0, 1, 0)), 0, 1e-4f);
      // The length of the third column is the scale along z, 2 for the trunk.
      EXPECT_NEAR(glm::length(Vec3(i.model[2])), 2, 1e-4f) << "the trunk keeps its scale";
    } else if (i.color == Color{1, 1, 0, 1}) {
      head = true;
      // The trunk's scale stretches the head's offset (0, 0.5, 0.5) to (0, 0.5, 1). Adding the
      // trunk's own (0, 1, 0) gives (0, 1.5, 1).
      EXPECT_NEAR(glm::length(at - Vec3(0, 1.5f, 1)), 0, 1e-4f) << "inside the scaled trunk";
    }
  }
  EXPECT_TRUE(trunk);
  EXPECT_TRUE(head);
  EXPECT_EQ(system->stats().meshInstances, 2);
}

TEST_F(RenderToTexture, RefusalsAreLoggedAndGiveNoTexture) {
  PictureSetup setup;
  struct Case {
    const char* what;
    PixelSize size;
    LogLevel level;
  };
  for (const Case& c : {Case{"no pixels", {0, 64}, LogLevel::Error}, Case{"negative", {64, -1}, LogLevel::Error},
                        Case{"too large", {RenderSystem::kMaxPictureSize + 1, 64}, LogLevel::Error}}) {
    // Both records are emptied for each case, so the counts below belong to one refusal only.
    logs.Clear();
    recorder->calls.clear();
    EXPECT_EQ(system->RenderToTexture(world(), *creature, setup, c.size, "picture/x"), nullptr) << c.what;
    // Exactly one message: a refusal must be neither silent nor reported twice.
    EXPECT_EQ(logs.Count(c.level), 1) << c.what;
    // A bad size is turned down before the renderer is touched, so not even a target is opened.
    EXPECT_TRUE(recorder->calls.empty()) << c.what;
  }

  logs.Clear();
  // Having children is not enough: without a mesh among them there is nothing to frame. That is
  // logged as a warning, where an impossible size is an error.
  GameObject* empty = Make("Empty");
  Make("Child", empty);
  EXPECT_EQ(system->RenderToTexture(world(), *empty, setup, {32, 32}, "picture/empty"), nullptr);
  EXPECT_TRUE(logs.Contains("has no mesh", LogLevel::Warning));

  logs.Clear();
  // The size and subject are fine this time, so the request gets as far as the renderer and fails
  // there.
  recorder->targets = false;
  recorder->calls.clear();
  EXPECT_EQ(system->RenderToTexture(world(), *creature, setup, {32, 32}, "picture/creature"), nullptr);
  EXPECT_TRUE(logs.Contains("cannot draw into textures", LogLevel::Warning));
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"target"})) << "nothing drawn after the refusal";
}

TEST(NullRendererTargets, AcceptsRenderTargetsOnlyAndLeavesThemBlank) {
  NullRenderer renderer;
  const auto target = Texture::CreateRenderTarget(20, 10, "t");
  const auto plain = Texture::Create(Bitmap(2, 2), "p");
  EXPECT_TRUE(renderer.BeginTarget(*target));
  // Called only after a BeginTarget that returned true; the refused texture below gets no matching
  // end.
  renderer.EndTarget();
  EXPECT_FALSE(renderer.BeginTarget(*plain));
  // The target has an image of the right size even though nothing was drawn, so code that reads it
  // needs no special case when headless.
  EXPECT_EQ(target->image().width, 20);
  EXPECT_EQ(target->image().height, 10);
  EXPECT_EQ(target->image().GetPixel(5, 5).a, 0) << "transparent: nothing draws headless";
}

// The CPU renderer (desktop icons) draws a picture a person would recognise: the subject's own
// colours, lit from the light's side, the nearer part in front, see-through around it.
using SoftwarePicture = WorldFixture;

TEST_F(SoftwarePicture, DrawsTheSubjectLitAndDepthSortedOnAClearBackground) {
  auto& system = world().AddSystem<RenderSystem>(std::make_unique<SoftwareRenderer>());
  // renderer() hands back the general interface, while picture() belongs to the software renderer.
  // The cast is sound because that is the type installed on the line above.
  auto& soft = static_cast<SoftwareRenderer&>(system.renderer());
  // A red box with a smaller green box in front of it (towards the camera at yaw 0: +z), listed
  // first so that only the depth test keeps it in front.
  GameObject* subject = scenes().AddTemplateFromString("Pair", R"({"object": {"name": "Pair", "children": [
    {"name": "Front", "position": [0, 0, 1], "scale": [0.5, 0.5, 0.2], "components": [{"type": "MeshRenderer",
      "primitive": "Box", "materials": [{"color": "#00ff00"}]}]},
    {"name": "Back", "scale": [2, 2, 0.2], "components": [{"type": "MeshRenderer", "primitive": "Box",
      "materials": [{"color": "#ff0000"}]}]}]}})");
  ASSERT_NE(subject, nullptr);
  PictureSetup setup;
  setup.yaw = 0;
  setup.pitch = 0;
  setup.margin = 0.2f;
  // A margin of 0.2 leaves the middle 60 percent, roughly pixels 13 to 51 of 64. Pixel 32 is then
  // on the front box, 18 on the back box beside it, and (1, 1) outside both.
  ASSERT_NE(system.RenderToTexture(world(), *subject, setup, {64, 64}, "pair"), nullptr);
  const Bitmap& image = soft.picture();
  ASSERT_EQ(image.width, 64);
  const Color centre = image.GetPixel(32, 32);
  EXPECT_GT(centre.g, 0.3f) << "the front box hides the back one where they overlap";
  // Nearly no red may be left at the centre, which shows that the back box was hidden and not
  // mixed in.
  EXPECT_LT(centre.r, 0.1f);
  const Color side = image.GetPixel(18, 32);
  EXPECT_GT(side.r, 0.3f) << "the back box shows around the front one";
  EXPECT_LT(side.g, 0.1f);
  EXPECT_EQ(side.a, 1.0f);
  EXPECT_EQ(image.GetPixel(1, 1).a, 0.0f) << "the background stays see-through";
  // Lit: the face turned towards the light is brighter than ambient light alone would make it.
  setup.lightDirection = {0, 0, 1};  // straight into the picture: full light on the faces seen
  ASSERT_NE(system.RenderToTexture(world(), *subject, setup, {64, 64}, "pair"), nullptr);
  // Kept as a number before the next picture is drawn. Both readings use the same pixel, framing
  // and material, so the light is the only difference between them.
  const float litRed = soft.picture().GetPixel(18, 32).r;
  setup.lightDirection = {0, 0, -1};  // from behind: ambient only
  ASSERT_NE(system.RenderToTexture(world(), *subject, setup, {64, 64}, "pair"), nullptr);
  // The light now runs from behind the boxes towards the camera, so the visible faces get ambient
  // light alone. The gap of 0.1 asks for a clear difference, not a rounding one.
  EXPECT_GT(litRed, soft.picture().GetPixel(18, 32).r + 0.1f);
}

}  // namespace
}  // namespace tf::test
