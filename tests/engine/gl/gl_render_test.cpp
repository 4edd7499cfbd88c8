// The OpenGL renderer in a real window (run under Xvfb with Mesa's software rasteriser): draws
// small scenes, captures the frame and checks pixels. Skips only when no display can be opened.

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/gl/gl_renderer.h"
#include "engine/gl/mesh_variant.h"
#include "engine/gl/window.h"
#include "engine/render/camera.h"
#include "engine/render/canvas2d.h"
#include "engine/render/debug_lines.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/picture.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/render/texture_library.h"
#include "tests/engine/gl/gl_window_fixture.h"

namespace tf::test {
namespace {

// One step of an 8-bit colour channel. Tolerances are written as multiples of it: 2 * kByte is
// about 0.008, enough for rounding in blending and capture.
constexpr float kByte = 1.0f / 255.0f;

::testing::AssertionResult Near(const Color& got, const Color& want, float tolerance) {
  // The channel that is furthest off decides, so errors do not average out. Alpha is left out of
  // both the comparison and the message; tests that care about it check .a themselves.
  const float d = std::max({std::abs(got.r - want.r), std::abs(got.g - want.g), std::abs(got.b - want.b)});
  if (d <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ") want (" << want.r
                                       << ", " << want.g << ", " << want.b << ")";
}

// Draws a green square (or a texture) in window pixels after the cameras, the way the UI layer does.
class OverlaySystem final : public EngineSystem {
 public:
  // A higher order than the RenderSystem's puts this after the cameras, so the quad lands on top
  // of the finished scene.
  int Order() const override { return RenderSystem::kOrder + 100; }
  // The quad is rebuilt from rect, texture and color on each frame, so a test can change them
  // between frames. Only Flush is given the renderer, so without it nothing would be drawn.
  void Render(World& world) override {
    Renderer& r = world.GetSystem<RenderSystem>()->renderer();
    canvas.Begin(r.drawableSize());
    canvas.DrawQuad(rect, Canvas2D::kFullUv, texture, color);
    canvas.Flush(r);
  }
  Canvas2D canvas;
  Rect rect{100, 100, 50, 50};
  Color color{0, 1, 0, 1};
  // Not owned: whoever sets it must keep the texture alive for as long as frames are drawn. Null
  // draws the plain colour.
  const Texture* texture = nullptr;
};

// The world, window and render system come from GlWindowTest. The Make helpers put an object with
// one component into the world and return the component, so a test can adjust it before calling
// Frame, which draws whatever the world holds at that moment.
class GlRender : public GlWindowTest {
 public:

  World& world() { return *world_; }
  Camera* MakeCamera(const Vec3& pos, const Vec3& euler = {0, 0, 0}) {
    GameObject* o = world().CreateObject("Camera");
    o->SetTag("MainCamera");
    o->transform().SetPosition(pos);
    o->transform().SetEulerAngles(euler);
    Camera* c = o->AddComponent<Camera>();
    // Clearing to a known colour lets tests recognise the pixels that nothing covered. Tests of
    // the sky have to switch this to Skybox themselves.
    c->clearFlags = CameraClearFlags::SolidColor;
    c->backgroundColor = {0.2f, 0.1f, 0.3f, 1};
    c->farClipPlane = 500;
    return c;
  }
  MeshRenderer* MakeMesh(PrimitiveType type, const Vec3& pos, const Vec3& scale, Color color, std::string texture = "") {
    GameObject* o = world().CreateObject("mesh");
    o->transform().SetPosition(pos);
    o->transform().SetLocalScale(scale);
    auto* r = o->AddComponent<MeshRenderer>();
    r->primitive = type;
    // The list needs an entry before materials[0] is written; the tests then go on to change that
    // same entry, for example to make it unlit.
    r->materials.resize(1);
    r->materials[0].color = color;
    r->materials[0].texture = std::move(texture);
    return r;
  }
  Light* MakeLight(const Vec3& euler, float intensity = 1) {
    GameObject* o = world().CreateObject("Sun");
    o->transform().SetEulerAngles(euler);
    Light* l = o->AddComponent<Light>();
    l->color = {1, 1, 1, 1};
    l->intensity = intensity;
    return l;
  }
  SpriteRenderer* MakeSprite(const Vec3& pos, Color color, int order) {
    GameObject* o = world().CreateObject("sprite");
    o->transform().SetPosition(pos);
    // The sprite is one unit wide before scaling (4 texels at 4 per unit), so it ends up 2 by 2
    // units: placed at x = -1 it covers -2 to 0.
    o->transform().SetLocalScale(Vec3(2));
    auto* s = o->AddComponent<SpriteRenderer>();
    s->sprite = "solid(#ffffff)";
    s->pixelsPerUnit = 4;  // the 4x4 texture is one unit wide
    s->color = color;
    s->sortingOrder = order;
    return s;
  }
  /// Renders one frame and returns its capture.
  Bitmap Frame() {
    Bitmap shot;
    // The request has to come before the step that renders the frame. The callback writes to a
    // local by reference, so it must have run by the time Frame returns; if it did not run, the
    // caller gets an empty bitmap.
    system_->RequestCapture([&](const Bitmap& img) { shot = img; });
    world().Step(1 / 60.0f);
    // Presenting ends the frame for the window as well, which is where its one-frame flags such as
    // focusLost are reset.
    window_->Present();
    return shot;
  }
  /// Pixel at (x, y) counted from the bottom-left, like screen space.
  static Color At(const Bitmap& img, int x, int y) { return img.GetPixel(x, img.height - 1 - y); }

};


TEST_F(GlRender, LitBoxFogAndFarPlane) {
  Camera* cam = MakeCamera({0, 0, -6});
  RenderSettings& rs = world().State<RenderSettings>();
  rs.sky = SkyMode::None;
  rs.fog = true;
  rs.fogColor = {0.6f, 0.7f, 0.8f, 1};
  rs.fogDensity = 0.05f;
  rs.ambientLight = {0.2f, 0.2f, 0.2f, 1};
  Light* sun = MakeLight({25, 20, 0});  // from behind the camera, a little above and to the left
  MakeMesh(PrimitiveType::Box, {0, 0, 0}, Vec3(2), {0.8f, 0.2f, 0.2f, 1});
  MakeMesh(PrimitiveType::Plane, {0, -1, 0}, Vec3(100, 1, 100), {0.3f, 0.6f, 0.3f, 1});

  const Bitmap lit = Frame();
  ASSERT_EQ(lit.width, 1280);
  ASSERT_EQ(lit.height, 720);
  // A point on the floor about 428 units from the camera but only 1 below its height, so it
  // projects just under the horizon. At a depth of 306 it is still inside the far clip plane of
  // 500.
  const Vec3 horizon = cam->WorldToScreenPoint({-300, -1, 300});
  const Color box = At(lit, 640, 360);
  // One pixel lower than the projected point, to be sure of hitting the floor and not the
  // background above it. At density 0.05 and hundreds of units, exponential fog leaves practically
  // nothing of the floor's green.
  const Color far = At(lit, 100, static_cast<int>(horizon.y) - 1);
  // Near the bottom edge of the window the floor is only a few units away, so fog has hardly
  // changed it.
  const Color near = At(lit, 640, 5);
  const Color sky = At(lit, 640, 715);
  EXPECT_TRUE(Near(sky, cam->backgroundColor, 1.5f * kByte)) << "background above the horizon";
  EXPECT_TRUE(Near(far, rs.fogColor, 2 * kByte)) << "the far plane is lost in fog";
  EXPECT_GT(box.r, 0.6f);
  EXPECT_GT(box.r, box.g * 1.5f) << "the box keeps its red under the light";
  EXPECT_GT(near.g, near.r + 0.1f) << "the plane near the camera shows its own green";
  EXPECT_FALSE(Near(near, rs.fogColor, 0.1f));

  // The light stays in the scene at zero intensity, so what remains on the box is the ambient 0.2
  // and some fog.
  sun->intensity = 0;
  const Bitmap dark = Frame();
  const Color unlitBox = At(dark, 640, 360);
  EXPECT_LT(unlitBox.r, box.r - 0.2f) << "only ambient light without the sun";
  EXPECT_GT(unlitBox.r, 0.05f) << "ambient still lights it";

  rs.fog = false;  // game code switches fog at run time (underwater)
  const Bitmap clear = Frame();
  // The very pixel that matched the fog colour in the first frame must now differ from it clearly.
  EXPECT_FALSE(Near(At(clear, 100, static_cast<int>(horizon.y) - 1), rs.fogColor, 0.1f));
}

TEST_F(GlRender, LinearFogIsClearBeforeItsStartAndSolidPastItsEnd) {
  Camera* camera = MakeCamera({0, 0, -6});
  RenderSettings& rs = world().State<RenderSettings>();
  rs.sky = SkyMode::None;
  rs.fog = true;
  rs.fogMode = FogMode::Linear;
  rs.fogDensity = 1.5f;  // would hide everything in the exponential mode
  rs.fogStartDistance = 8;
  rs.fogEndDistance = 20;
  rs.fogColor = {0.0f, 0.4f, 0.7f, 1};
  const Color red{0.9f, 0.1f, 0.1f, 1};
  MeshRenderer* box = MakeMesh(PrimitiveType::Box, {0, 0, 0}, Vec3(2), red);
  // Without lighting the pixel is the material's colour mixed with fog and nothing else, so it can
  // be compared exactly.
  box->materials[0].unlit = true;

  const Color nearBox = At(Frame(), 640, 360);
  EXPECT_TRUE(Near(nearBox, red, 2 * kByte)) << "5 units away is before the fog starts";
  // The box is 2 deep, so its near face is at z = 29, which is 35 from the camera at z = -6.
  box->transform().SetPosition({0, 0, 30});
  const Color farBox = At(Frame(), 640, 360);
  EXPECT_TRUE(Near(farBox, rs.fogColor, 2 * kByte)) << "35 units away is past the fog's end";
  box->transform().SetPosition({0, 0, 8});
  const Color midBox = At(Frame(), 640, 360);  // its face 13 units away: 7/12 of the way clear
  // The fog leaves (20 - 13) / (20 - 8) = 7/12 of the box, so red is about 0.9 * 7/12 = 0.53, well
  // between the fog's 0 and the box's own 0.9.
  EXPECT_GT(midBox.r, farBox.r + 0.2f);
  EXPECT_LT(midBox.r, nearBox.r - 0.2f);

  // A camera that takes no fog (a map seen from high above) shows the far box in its own colour.
  box->transform().SetPosition({0, 0, 30});
  // The switch belongs to the camera and overrides the scene's setting for this camera alone, as
  // the last check confirms.
  camera->fog = false;
  EXPECT_TRUE(Near(At(Frame(), 640, 360), red, 2 * kByte)) << "35 units away, without the fog";
  EXPECT_TRUE(world().State<RenderSettings>().fog) << "the scene's fog stays on for the other cameras";
}

TEST_F(GlRender, ALargeSurfaceLitPerVertexEndsInTheFogWhereOneLitPerPixelDoes) {
  // A floor of a few large triangles 1 below the eye, seen along it: rows of the picture are
  // distances (about 30 units 21 pixels below the middle, 5 units 125 below). Lit per vertex, its
  // fog is interpolated from the vertices and clamped per pixel, so past the fog's end it is the
  // fog's colour as when lit per pixel, and before it the same blend.
  MakeCamera({0, 0, 0});
  RenderSettings& rs = world().State<RenderSettings>();
  rs.sky = SkyMode::None;
  rs.fog = true;
  rs.fogMode = FogMode::Linear;
  rs.fogStartDistance = 2;
  rs.fogEndDistance = 10;
  rs.fogColor = {0.0f, 0.4f, 0.7f, 1};
  auto plainWhite = Texture::Create(Bitmap(4, 4, {1, 1, 1, 1}));
  plainWhite->mipmaps = false;  // sampled, never drawn as its mean
  // Materials refer to textures by name, so a texture made in code has to be registered before a
  // mesh can use it.
  world().State<TextureLibrary>().Register("white without mipmaps", plainWhite);
  MeshRenderer* floor = MakeMesh(PrimitiveType::Plane, {0, -1, 40}, Vec3(10), {0.9f, 0.1f, 0.1f, 1},
                                 "white without mipmaps");
  floor->materials[0].unlit = true;
  // Index 0 is the far row, past the fog's end; index 1 is the near row, inside the fog's range.
  Color perPixel[2], perVertex[2];
  for (bool vertexLit : {false, true}) {
    // The flag is the only thing that changes between the two frames, so a difference in the
    // pixels comes from where the fog is worked out.
    floor->lightPerVertex = vertexLit;
    const Bitmap shot = Frame();
    Color* out = vertexLit ? perVertex : perPixel;
    // For a floor 1 below a level eye, rows below the middle times distance is constant: 21 * 30
    // and 125 * 5 are both about 630.
    out[0] = At(shot, 640, 360 - 21);
    out[1] = At(shot, 640, 360 - 125);
  }
  EXPECT_TRUE(Near(perPixel[0], rs.fogColor, 2 * kByte));
  EXPECT_TRUE(Near(perVertex[0], rs.fogColor, 2 * kByte)) << "30 units away is past the fog's end";
  // At 5 units the floor keeps (10 - 5) / (10 - 2) = 5/8 of its colour, so red is about 0.56 and
  // the limit of 0.3 leaves room.
  EXPECT_GT(perPixel[1].r, 0.3f) << "5 units away is partly clear";
  EXPECT_TRUE(Near(perVertex[1], perPixel[1], 12 * kByte)) << "interpolated from the vertices";
}

TEST_F(GlRender, SkyGradientRunsFromHorizonToTop) {
  Camera* cam = MakeCamera({0, 0, 0}, {-20, 0, 0});  // looking up a little
  // MakeCamera sets a solid clear, under which the sky settings would have no effect on this
  // camera.
  cam->clearFlags = CameraClearFlags::Skybox;
  RenderSettings& rs = world().State<RenderSettings>();
  rs.sky = SkyMode::Gradient;
  rs.skyTop = {0.1f, 0.2f, 0.9f, 1};
  rs.skyBottom = {0.9f, 0.9f, 0.8f, 1};
  const Bitmap img = Frame();
  // A point straight ahead at eye height marks the horizon. The camera is tilted up by 20 degrees,
  // so this row is below the middle of the window.
  const int horizonY = static_cast<int>(cam->WorldToScreenPoint({0, 0, 100}).y);
  // The next check reads two rows below the horizon, which must still be inside the picture.
  ASSERT_GT(horizonY, 2);
  EXPECT_TRUE(Near(At(img, 640, horizonY - 2), rs.skyBottom, 3 * kByte)) << "below the horizon: bottom colour";
  const Color high = At(img, 640, 715);
  EXPECT_LT(high.r, 0.6f);
  EXPECT_GT(high.b, high.r + 0.2f) << "towards the top colour higher up";

  // The camera still asks for a skybox; with no sky to draw it falls back to its own background
  // colour.
  rs.sky = SkyMode::None;
  EXPECT_TRUE(Near(At(Frame(), 640, 715), cam->backgroundColor, 1.5f * kByte)) << "no sky: background colour";
}

TEST_F(GlRender, SpritesBlendByAlphaInSortingOrder) {
  Camera* cam = MakeCamera({0, 0, -10});
  cam->orthographic = true;
  // This is half the height of the view, so 10 units fill the 720 rows at 72 pixels per unit.
  cam->orthographicSize = 5;
  cam->backgroundColor = {0, 0, 0, 1};
  MakeSprite({-1, 0, 0}, {1, 1, 1, 1}, 0);         // white square, x -2..0
  MakeSprite({-1, 0, -1}, {0, 1, 0, 1}, -1);       // green, in front but sorted below: hidden
  MakeSprite({0, 0, 0}, {1, 0, 0, 0.5f}, 1);       // half-transparent red, x -1..1
  MakeSprite({3, 0, 2}, {1, 1, 0, 1}, 5);          // yellow, farther
  MakeSprite({3.5f, 0, 1}, {0, 0, 1, 1}, 5);       // blue, nearer: drawn last within order 5
  const Bitmap img = Frame();
  const float ppu = 720 / 10.0f;                   // pixels per world unit
  // World x to window column, with x = 0 in the middle: -1.5 gives 640 - 108 = 532.
  auto px = [&](float wx) { return static_cast<int>(640 + wx * ppu); };
  // The green sprite has the same outline and is nearer, so it would win if depth were compared
  // before sortingOrder.
  EXPECT_TRUE(Near(At(img, px(-1.5f), 360), {1, 1, 1, 1}, 2 * kByte)) << "white covers the green";
  // At x = -0.5 the half-transparent red overlaps the white: 0.5 * (1, 0, 0) + 0.5 * (1, 1, 1) =
  // (1, 0.5, 0.5). At 0.5 only the black background is behind it, which gives (0.5, 0, 0).
  EXPECT_TRUE(Near(At(img, px(-0.5f), 360), {1, 0.5f, 0.5f, 1}, 3 * kByte)) << "half red over white";
  EXPECT_TRUE(Near(At(img, px(0.5f), 360), {0.5f, 0, 0, 1}, 3 * kByte)) << "half red over black";
  // Yellow covers x from 2 to 4 and blue from 2.5 to 4.5, so 3.2 lies in both, and 2.2 below only
  // in yellow.
  EXPECT_TRUE(Near(At(img, px(3.2f), 360), {0, 0, 1, 1}, 2 * kByte)) << "nearer sprite of equal order on top";
  EXPECT_TRUE(Near(At(img, px(2.2f), 360), {1, 1, 0, 1}, 2 * kByte));
}

TEST_F(GlRender, MissingTextureShowsMagentaAndIsLogged) {
  // Capturing starts before the mesh exists, so the error is caught whether the name is looked up
  // on creation or on drawing.
  log::Capture logs;
  MakeCamera({0, 0, -5});
  MeshRenderer* r = MakeMesh(PrimitiveType::Box, {0, 0, 0}, Vec3(2), {1, 1, 1, 1}, "no_such_file");
  // Lighting would darken the magenta, and the comparison needs it exact.
  r->materials[0].unlit = true;
  const Bitmap img = Frame();
  EXPECT_TRUE(Near(At(img, 640, 360), {1, 0, 1, 1}, 2 * kByte));
  EXPECT_TRUE(logs.Contains("no_such_file", LogLevel::Error));
}

TEST_F(GlRender, CamerasDrawInDepthOrderIntoTheirViewports) {
  Camera* back = MakeCamera({0, 0, 0});
  back->backgroundColor = {1, 0, 0, 1};
  Camera* inset = MakeCamera({0, 0, 0});
  inset->backgroundColor = {0, 0, 1, 1};
  // The first camera clears the whole window to red, so the inset must be drawn after it or it
  // would be wiped out.
  inset->depth = 1;
  // Fractions of the window from the bottom-left: x from 640 to 1280 and y from 360 to 720. Of the
  // points sampled below, only (1000, 600) is inside.
  inset->rect = {0.5f, 0.5f, 0.5f, 0.5f};
  Camera* hidden = MakeCamera({0, 0, 0});
  hidden->backgroundColor = {0, 1, 0, 1};
  hidden->depth = 2;
  // This camera covers the whole window and has the highest depth, so if being disabled did not
  // stop it, all three samples would be green.
  hidden->SetEnabled(false);
  const Bitmap img = Frame();
  EXPECT_TRUE(Near(At(img, 1000, 600), {0, 0, 1, 1}, kByte)) << "top-right quarter: the inset";
  EXPECT_TRUE(Near(At(img, 300, 600), {1, 0, 0, 1}, kByte));
  EXPECT_TRUE(Near(At(img, 1000, 100), {1, 0, 0, 1}, kByte));
}

TEST_F(GlRender, OverlayQuadsUseWindowPixelsFromTheBottomLeft) {
  MakeCamera({0, 0, 0})->backgroundColor = {0, 0, 0, 1};
  world().AddSystem<OverlaySystem>();
  const Bitmap img = Frame();
  // The square spans 100 to 150 both ways. The next two samples are 5 pixels outside it, above and
  // to the left. Counted from the top instead, the square would be at y 570 to 620 and this sample
  // would be black.
  EXPECT_TRUE(Near(At(img, 125, 125), {0, 1, 0, 1}, kByte));
  EXPECT_TRUE(Near(At(img, 125, 155), {0, 0, 0, 1}, kByte));
  EXPECT_TRUE(Near(At(img, 95, 125), {0, 0, 0, 1}, kByte));
  // The statistics count what the canvas sent through the renderer, here the single quad.
  EXPECT_EQ(system_->stats().quads, 1);
}

TEST_F(GlRender, PicturesDrawIntoATextureThatQuadsSampleWhereItIs) {
  Camera* cam = MakeCamera({0, 0, -6});
  // A red block on a green one, unlit so their colours come out exactly, far from the origin and
  // turned: the picture frames the subject itself, facing it.
  GameObject* subject = world().CreateObject("Subject");
  subject->transform().SetPosition({40, 3, 9});
  subject->transform().SetEulerAngles({0, 70, 0});
  const Color red{0.9f, 0.1f, 0.1f, 1}, green{0.1f, 0.8f, 0.2f, 1}, blue{0.1f, 0.2f, 0.9f, 1};
  for (auto [y, color] : {std::pair{0.5f, red}, std::pair{-0.5f, green}}) {
    GameObject* part = world().CreateObject("Part", subject);
    // The parts are placed relative to the subject, so they take on its position and its turn of
    // 70 degrees and form one block 1 wide and 2 high.
    part->transform().SetLocalPosition({0, y, 0});
    auto* r = part->AddComponent<MeshRenderer>();
    r->primitive = PrimitiveType::Box;
    r->materials.resize(1);
    r->materials[0].color = color;
    r->materials[0].unlit = true;
  }
  PictureSetup shot;
  // Zero yaw and pitch look at the subject level and straight from its front, so the picture shows
  // the two colours as plain rectangles, red above green.
  shot.yaw = 0;
  shot.pitch = 0;
  shot.margin = 0.2f;
  shot.background = blue;

  const auto picture = system_->RenderToTexture(world(), *subject, shot, {64, 96}, "picture/blocks");
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(picture->isRenderTarget());
  Bitmap read;
  // ReadTarget is called on the OpenGL class, hence the cast; it holds because this fixture runs
  // on that renderer.
  ASSERT_TRUE(static_cast<GlRenderer&>(system_->renderer()).ReadTarget(*picture, read));
  ASSERT_EQ(read.width, 64);
  ASSERT_EQ(read.height, 96);
  // GetPixel counts from the top: the red block is the upper one.
  EXPECT_TRUE(Near(read.GetPixel(32, 36), red, 2 * kByte)) << "upper middle";
  // The middle is at row 48; rows 36 and 60 lie 12 to either side of it, well inside one block
  // each.
  EXPECT_TRUE(Near(read.GetPixel(32, 60), green, 2 * kByte)) << "lower middle";
  // The margin keeps the subject away from the picture's edges, so the corners must show only the
  // background.
  for (auto [x, y] : {std::pair{1, 1}, std::pair{62, 1}, std::pair{1, 94}, std::pair{62, 94}})
    EXPECT_TRUE(Near(read.GetPixel(x, y), blue, kByte)) << "corner " << x << ", " << y;
  // Near ignores alpha, so the opaque background needs a check of its own.
  EXPECT_EQ(read.GetPixel(1, 1).a, 1.0f);

  // The window's own frame is untouched, and a quad shows the picture the right way up.
  OverlaySystem& overlay = world().AddSystem<OverlaySystem>();
  // The quad has the picture's own size, so one texel falls on one window pixel and no filtering
  // blurs the colours.
  overlay.rect = {100, 100, 64, 96};
  overlay.color = {1, 1, 1, 1};
  // The overlay only borrows the texture; the local picture keeps it alive through the frame
  // below.
  overlay.texture = picture.get();
  const Bitmap frame = Frame();
  // At counts from the bottom, so 60 pixels up a quad 96 high is in its upper half. A picture
  // stored upside down would show green here.
  EXPECT_TRUE(Near(At(frame, 132, 100 + 60), red, 2 * kByte)) << "upper part of the quad";
  EXPECT_TRUE(Near(At(frame, 132, 100 + 36), green, 2 * kByte)) << "lower part of the quad";
  EXPECT_TRUE(Near(At(frame, 102, 102), blue, 2 * kByte));
  EXPECT_TRUE(Near(At(frame, 640, 600), cam->backgroundColor, kByte)) << "the camera still draws into the window";
}

TEST_F(GlRender, ACameraWithATargetTextureDrawsIntoItBeforeTheScreensCameras) {
  // A screen camera well back, and a camera straight above a red block east of a green one,
  // drawing into a texture: north up, so east is on the right of the picture.
  Camera* screen = MakeCamera({0, 0, -50});
  screen->backgroundColor = {0, 0, 0, 1};
  screen->depth = -5;  // lower than the target camera's, which still draws first
  const Color red{0.9f, 0.1f, 0.1f, 1}, green{0.1f, 0.8f, 0.2f, 1}, sea{0.1f, 0.2f, 0.6f, 1};
  for (auto [x, color] : {std::pair{3.0f, red}, std::pair{-3.0f, green}}) {
    MeshRenderer* block = MakeMesh(PrimitiveType::Box, {x, 0, 0}, Vec3(2), color);
    block->materials[0].unlit = true;
  }
  GameObject* above = world().CreateObject("Map Camera");
  above->transform().SetPosition({0, 20, 0});
  // Pitched by 90 degrees the camera looks straight down, with world +z towards the top of the
  // picture and +x to the right.
  above->transform().SetEulerAngles({90, 0, 0});
  Camera* map = above->AddComponent<Camera>();
  map->orthographic = true;
  map->orthographicSize = 5;
  map->clearFlags = CameraClearFlags::SolidColor;
  map->backgroundColor = sea;
  map->depth = 3;
  // Setting a target takes this camera out of the window: it draws to these 64 by 64 pixels, and
  // the window shows only the other camera.
  map->targetTexture = Texture::CreateRenderTarget(64, 64, "map");

  const Bitmap frame = Frame();
  Bitmap read;
  ASSERT_TRUE(static_cast<GlRenderer&>(system_->renderer()).ReadTarget(*map->targetTexture, read));
  ASSERT_EQ(read.width, 64);
  // Half a side is 5 units, 6.4 pixels per unit: the blocks' middles are 19 pixels either side.
  EXPECT_TRUE(Near(read.GetPixel(32 + 19, 32), red, 2 * kByte)) << "east on the right";
  EXPECT_TRUE(Near(read.GetPixel(32 - 19, 32), green, 2 * kByte)) << "west on the left";
  // Row 4 is 28 above the middle, about 4.4 units north, while the blocks reach only 1 unit.
  EXPECT_TRUE(Near(read.GetPixel(32, 4), sea, kByte)) << "north of the blocks: the background";
  // The blocks cover x from 2 to 4 and from -4 to -2, so the screen camera looks between them and
  // sees its own black. A leak from the map camera would show its blue here.
  EXPECT_TRUE(Near(At(frame, 640, 360), screen->backgroundColor, kByte)) << "the window shows only its own camera";
  // Cameras that draw into a texture are counted in the statistics along with those of the window.
  EXPECT_EQ(system_->stats().cameras, 2);
}

TEST_F(GlRender, APictureWithASeeThroughBackgroundShowsWhatIsBehindIt) {
  MakeCamera({0, 0, -6})->backgroundColor = {0, 0, 0, 1};
  GameObject* subject = world().CreateObject("Subject");
  auto* r = subject->AddComponent<MeshRenderer>();
  r->primitive = PrimitiveType::Sphere;
  r->materials.resize(1);
  r->materials[0].color = {1, 1, 1, 1};
  PictureSetup shot;  // transparent background, the default light
  const auto picture = system_->RenderToTexture(world(), *subject, shot, {128, 128}, "picture/ball");
  ASSERT_NE(picture, nullptr);
  Bitmap read;
  ASSERT_TRUE(static_cast<GlRenderer&>(system_->renderer()).ReadTarget(*picture, read));
  // The corner is outside the ball. Alpha must be exactly 0 there, because even a little would
  // tint whatever the quad is drawn over.
  EXPECT_EQ(read.GetPixel(2, 2).a, 0.0f) << "nothing drawn at the corner";
  const Color middle = read.GetPixel(64, 64);
  EXPECT_EQ(middle.a, 1.0f);
  EXPECT_GT(middle.r, 0.5f) << "lit";

  OverlaySystem& overlay = world().AddSystem<OverlaySystem>();
  overlay.rect = {200, 200, 128, 128};
  overlay.color = {1, 1, 1, 1};
  overlay.texture = picture.get();
  const Bitmap frame = Frame();
  // Two pixels in from the quad's corner, where the picture is fully transparent, the camera's
  // black must come through unchanged.
  EXPECT_TRUE(Near(At(frame, 202, 202), {0, 0, 0, 1}, kByte)) << "the background shows through the corner";
  // The quad starts at 200 and is 128 wide, so 264 is its middle, where the lit ball is.
  EXPECT_GT(At(frame, 264, 264).r, 0.5f);
}

TEST_F(GlRender, DebugLinesAppearInTheCamera) {
  MakeCamera({0, 0, 0})->backgroundColor = {0, 0, 0, 1};
  // The line runs across the view at eye height, 5 units ahead, so it projects onto the middle of
  // the window.
  world().State<DebugLines>().Add({{Vec3(-10, 0, 5), Vec3(10, 0, 5)}}, {1, 1, 0, 1});
  const Bitmap img = Frame();
  bool found = false;
  // The middle of 720 rows falls on the border between two of them, and rounding decides which one
  // a thin line lands on, so a few rows are searched.
  for (int y = 357; y <= 362; ++y) found = found || Near(At(img, 640, y), {1, 1, 0, 1}, 2 * kByte);
  EXPECT_TRUE(found) << "a yellow line across the middle";
}

TEST_F(GlRender, CaptureSurvivesAPngRoundTrip) {
  MakeCamera({0, 0, -5});
  MakeLight({30, 0, 0});
  MakeMesh(PrimitiveType::Sphere, {0, 0, 0}, Vec3(3), {1, 1, 1, 1}, "checker(#ff8800,#222222,8)");
  const Bitmap shot = Frame();
  Bitmap decoded;
  ASSERT_TRUE(DecodeImage(EncodePng(shot), decoded));
  EXPECT_EQ(decoded.width, shot.width);
  // PNG is lossless, so the pixels must be equal, not merely close.
  EXPECT_EQ(decoded.pixels, shot.pixels);
  // A blank frame would survive the round trip too; the ball has to differ from the background for
  // the test to mean something.
  EXPECT_NE(At(shot, 640, 360), At(shot, 10, 10)) << "the sphere is in the picture";
}

TEST_F(GlRender, UntexturedMaterialsDrawWithTheVariantThatFetchesNoTexture) {
  auto& gl = static_cast<GlRenderer&>(system_->renderer());
  TextureLibrary& lib = world().State<TextureLibrary>();
  // The batches below hold plain pointers, so this shared pointer keeps the checker texture alive
  // while they are used.
  const auto checker = lib.Get("checker(#ffffff,#000000,4)");
  const Texture* white = TextureLibrary::White().get();
  // The two flags in want are whether the variant is textured and whether it is lit per vertex, in
  // that order.
  struct Case {
    const char* what;
    const Texture* texture;
    bool vertexLit;
    MeshVariant want;
  } cases[] = {
      {"no texture", nullptr, false, {false, false}},
      {"the white stand-in of an empty texture name", white, false, {false, false}},
      {"a texture of its own", checker.get(), false, {true, false}},
      {"untextured and small on screen", white, true, {false, true}},
      {"textured and small on screen", checker.get(), true, {true, true}},
  };
  for (const Case& c : cases) {
    MeshBatch batch;
    batch.texture = c.texture;
    batch.vertexLit = c.vertexLit;
    const MeshVariant got = MeshVariantFor(batch);
    EXPECT_EQ(got, c.want) << c.what;
    // Asks the renderer about the program itself, so a variant that is named untextured but still
    // has a sampler is caught.
    EXPECT_EQ(gl.MeshVariantSamplesTexture(got), c.want.textured) << c.what << ": the program's sampler";
  }

  // The variant without the fetch lights exactly as a white texture does.
  MakeCamera({0, 0, -6});
  world().State<RenderSettings>().sky = SkyMode::None;
  MakeLight({30, 25, 0});
  MeshRenderer* box = MakeMesh(PrimitiveType::Box, {0, 0, 0}, Vec3(2.5f), {0.8f, 0.4f, 0.2f, 1});
  const Bitmap untextured = Frame();
  // White without mipmaps: a plain texture with a chain would be drawn as its mean, untextured.
  auto plainWhite = Texture::Create(Bitmap(4, 4, {1, 1, 1, 1}));
  plainWhite->mipmaps = false;
  lib.Register("white without mipmaps", plainWhite);
  box->materials[0].texture = "white without mipmaps";
  const Bitmap textured = Frame();
  for (auto [x, y] : {std::pair{640, 360}, std::pair{560, 300}, std::pair{700, 420}}) {
    // The background's red is 0.2, so passing 0.3 shows that the sample is on the box. Otherwise
    // two equal background pixels would satisfy the comparison below.
    EXPECT_GT(At(untextured, x, y).r, 0.3f) << "the box covers " << x << "," << y;
    EXPECT_TRUE(Near(At(untextured, x, y), At(textured, x, y), 1.5f * kByte)) << x << "," << y;
  }
}

TEST_F(GlRender, ATextureTooFineToShowLooksLikeItsMeanColourWithoutTheFetch) {
  // Two unit spheres 60 units away (18 pixels across their bounding spheres) under a one-texel
  // checker: the left one's repeated twice reaches the checker's flat first level and draws in
  // its mean grey without a fetch; the right one's, once around, samples it (level 0 blended with
  // 1). On average over their pixels they look the same.
  MakeCamera({0, 0, 0});
  world().State<RenderSettings>().sky = SkyMode::None;
  MakeLight({30, 25, 0});
  const char* fine = "checker(#ffffff,#000000,64)";
  MeshRenderer* flattened = MakeMesh(PrimitiveType::Sphere, {-3, 0, 60}, Vec3(1), {1, 0.8f, 0.6f, 1}, fine);
  // Repeating the texture twice each way halves the size of its squares on screen. That is what
  // pushes this sphere, and not the other, over to the flat mean colour.
  flattened->materials[0].tiling = {2, 2};
  MakeMesh(PrimitiveType::Sphere, {3, 0, 60}, Vec3(1), {1, 0.8f, 0.6f, 1}, fine);
  const Bitmap shot = Frame();
  // Must stay equal to the colour MakeCamera sets, because sphereMean uses it to tell which pixels
  // belong to a sphere.
  const Color background{0.2f, 0.1f, 0.3f, 1};
  // The mean colour of the sphere's pixels (those unlike the background) within 12 pixels of x.
  const auto sphereMean = [&](int centreX, int* covered) {
    Color sum{0, 0, 0, 0};
    *covered = 0;
    // The 25 by 25 window is wide enough for a sphere about 10 pixels across, and the other
    // sphere, some 62 pixels away, stays out of it.
    for (int y = 360 - 12; y <= 360 + 12; ++y)
      for (int x = centreX - 12; x <= centreX + 12; ++x) {
        const Color c = At(shot, x, y);
        if (Near(c, background, 2 * kByte)) continue;
        sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, 0};
        ++*covered;
      }
    // If no pixel was covered this divides by 1, so the result is black and the count checks below
    // report the real problem.
    const float n = static_cast<float>(std::max(*covered, 1));
    return Color{sum.r / n, sum.g / n, sum.b / n, 1};
  };
  int flatPixels = 0, sampledPixels = 0;
  // A sphere 3 units to the side at a distance of 60 appears about 31 pixels from the middle
  // column.
  const Color flat = sphereMean(640 - 31, &flatPixels);
  const Color textured = sphereMean(640 + 31, &sampledPixels);
  // A disc about 10 pixels across has around 80 pixels; asking for more than 60 rules out a mean
  // taken from a few edge pixels.
  EXPECT_GT(flatPixels, 60);
  EXPECT_GT(sampledPixels, 60);
  EXPECT_GT(flat.r, 0.25f) << "lit grey, not black";
  EXPECT_TRUE(Near(flat, textured, 10 * kByte));
}

TEST_F(GlRender, TheSkyFillsOnlyWhatNothingCoversAndShowsThroughSeeThroughMeshes) {
  Camera* cam = MakeCamera({0, 0, 0}, {-10, 0, 0});
  cam->clearFlags = CameraClearFlags::Skybox;
  RenderSettings& rs = world().State<RenderSettings>();
  rs.sky = SkyMode::Gradient;
  rs.skyTop = {0.1f, 0.2f, 0.9f, 1};
  rs.skyBottom = {0.9f, 0.8f, 0.6f, 1};
  // Taken before any mesh exists, with the camera and settings used for the second frame, so the
  // sky can be compared pixel by pixel without working out the gradient.
  const Bitmap skyAlone = Frame();

  const Color red{0.9f, 0.1f, 0.1f, 1}, glass{0.1f, 0.9f, 0.2f, 0.5f};
  MeshRenderer* solid = MakeMesh(PrimitiveType::Box, {0, 1, 8}, Vec3(2), red);
  solid->materials[0].unlit = true;
  MeshRenderer* seeThrough = MakeMesh(PrimitiveType::Box, {-4, 1, 8}, Vec3(2), glass);
  seeThrough->materials[0].unlit = true;
  const Bitmap img = Frame();
  // The boxes are centred at z = 8 and are 2 deep, so z = 7 is the middle of the face the camera
  // sees.
  const Vec3 solidAt = cam->WorldToScreenPoint({0, 1, 7});
  const Vec3 glassAt = cam->WorldToScreenPoint({-4, 1, 7});
  const int sx = static_cast<int>(solidAt.x), sy = static_cast<int>(solidAt.y);
  const int gx = static_cast<int>(glassAt.x), gy = static_cast<int>(glassAt.y);
  EXPECT_TRUE(Near(At(img, sx, sy), red, 2 * kByte)) << "the sky never covers what is in front of it";
  for (auto [x, y] : {std::pair{100, 650}, std::pair{1200, 100}, std::pair{640, 700}, std::pair{900, 360}})
    EXPECT_TRUE(Near(At(img, x, y), At(skyAlone, x, y), 1.5f * kByte)) << "sky where nothing is drawn at " << x << "," << y;
  // The sky's own colour at the see-through box's pixel, which the expected blend needs as its
  // background.
  const Color behind = At(skyAlone, gx, gy);
  // Alpha 0.5 takes half from each. It comes out right only if the sky is already there when the
  // box is blended; a sky drawn afterwards would be missing from the mix.
  const Color blended{0.5f * glass.r + 0.5f * behind.r, 0.5f * glass.g + 0.5f * behind.g, 0.5f * glass.b + 0.5f * behind.b, 1};
  EXPECT_TRUE(Near(At(img, gx, gy), blended, 3 * kByte)) << "the see-through box blends over the sky";

  rs.sky = SkyMode::Color;  // one colour: the camera clears to it
  const Bitmap flat = Frame();
  EXPECT_TRUE(Near(At(flat, 100, 650), rs.skyTop, 1.5f * kByte));
  EXPECT_TRUE(Near(At(flat, sx, sy), red, 2 * kByte));
  // In the one-colour mode skyTop is the colour used, so the expected blend is (0.1, 0.55, 0.55).
  const Color flatBehind = rs.skyTop;
  const Color flatBlended{0.5f * glass.r + 0.5f * flatBehind.r, 0.5f * glass.g + 0.5f * flatBehind.g,
                          0.5f * glass.b + 0.5f * flatBehind.b, 1};
  EXPECT_TRUE(Near(At(flat, gx, gy), flatBlended, 3 * kByte));
}

TEST_F(GlRender, AtAReducedRenderScaleTheSceneIsUpscaledAndTheOverlayStaysSharp) {
  auto& gl = static_cast<GlRenderer&>(system_->renderer());
  Camera* cam = MakeCamera({0, 0, -6});
  cam->backgroundColor = {0, 0, 0, 1};
  const Color red{0.9f, 0.1f, 0.1f, 1};
  MakeMesh(PrimitiveType::Box, {0, 0, 0}, Vec3(2), red)->materials[0].unlit = true;
  auto& overlay = world().AddSystem<OverlaySystem>();
  overlay.rect = {101, 101, 1, 40};  // one pixel wide: any scaling would smear it
  // Measured on the box's front face at z = -1, the outline seen on screen. It is in window
  // pixels, so the same column serves for every scale below.
  const int right = static_cast<int>(cam->WorldToScreenPoint({1, 0, -1}).x);  // the box's right edge
  struct Case {
    float scale;
    // The size the scene should be drawn at: 0.7 gives 1280 * 0.7 = 896 by 504. A scale of 0.3
    // gives the same 640 by 360 as 0.5, so half size is the least the renderer goes down to.
    PixelSize scene;
  } cases[] = {{1.0f, {1280, 720}}, {0.5f, {640, 360}}, {0.7f, {896, 504}}, {0.3f, {640, 360}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    gl.SetRenderScale(c.scale);
    const Bitmap img = Frame();
    EXPECT_EQ(gl.sceneSize().width, c.scene.width);
    EXPECT_EQ(gl.sceneSize().height, c.scene.height);
    ASSERT_EQ(img.width, 1280) << "the picture is the window's size";
    EXPECT_TRUE(Near(At(img, 640, 360), red, 2 * kByte)) << "the scene fills the window";
    // Upscaling blurs the edge, since at half size one scene pixel covers two in the window. Four
    // pixels to either side is clear of the blur and still catches a scene that is shifted or
    // wrongly stretched.
    EXPECT_TRUE(Near(At(img, right - 4, 360), red, 2 * kByte)) << "inside the box's edge";
    EXPECT_TRUE(Near(At(img, right + 4, 360), {0, 0, 0, 1}, 2 * kByte)) << "outside it";
    // The line covers rows 101 to 140, so these lie near its lower end, its middle and its upper
    // end.
    for (int y : {105, 120, 138}) {
      EXPECT_TRUE(Near(At(img, 101, y), {0, 1, 0, 1}, kByte)) << "the overlay's line at full resolution, y " << y;
      EXPECT_TRUE(Near(At(img, 100, y), {0, 0, 0, 1}, kByte)) << "left of it, y " << y;
      EXPECT_TRUE(Near(At(img, 102, y), {0, 0, 0, 1}, kByte)) << "right of it, y " << y;
    }
  }
  // Puts full size back so that the reduced scale does not stay with the renderer after this test.
  gl.SetRenderScale(1);
}

TEST_F(GlRender, WindowHandlesFullscreenKeysFocusAndClose) {
  // Events are built by hand and given straight to the window, without SDL's queue. Zeroing means
  // that no modifier is held for the F11 press.
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_F11;
  // The state is compared with what it was at the start, so the test works whichever mode the
  // window opens in.
  const bool before = window_->fullscreen();
  EXPECT_TRUE(window_->HandleEvent(e));
  EXPECT_NE(window_->fullscreen(), before);
  e.key.keysym.sym = SDLK_RETURN;
  e.key.keysym.mod = KMOD_LALT;
  EXPECT_TRUE(window_->HandleEvent(e));
  EXPECT_EQ(window_->fullscreen(), before) << "Alt+Enter toggles back";
  e.key.keysym.mod = KMOD_NONE;
  // False tells the caller that the window did not use the key. Only the modifier differs from the
  // press before, so it is what decides.
  EXPECT_FALSE(window_->HandleEvent(e)) << "plain Enter belongs to the game";

  // SDL_Event is a union, so a fresh one is used instead of writing window fields over the
  // leftover key data.
  SDL_Event f{};
  f.type = SDL_WINDOWEVENT;
  f.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  window_->HandleEvent(f);
  EXPECT_FALSE(window_->focused());
  EXPECT_TRUE(window_->focusLost());
  // focused() is a lasting state, while focusLost() is true only for the frame in which it
  // happened; presenting clears the second and leaves the first.
  window_->Present();
  EXPECT_FALSE(window_->focusLost()) << "edges last until the frame is shown";
  f.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  window_->HandleEvent(f);
  EXPECT_TRUE(window_->focused());
  EXPECT_TRUE(window_->focusGained());

  // Checked first, so that the close event is known to be what sets the flag. It only records a
  // request; the window can still be queried afterwards.
  EXPECT_FALSE(window_->quitRequested());
  f.window.event = SDL_WINDOWEVENT_CLOSE;
  window_->HandleEvent(f);
  EXPECT_TRUE(window_->quitRequested());
  // After going to fullscreen and back, the drawable area must have its original size again.
  EXPECT_EQ(window_->drawableSize(), (PixelSize{1280, 720}));
}

}  // namespace
}  // namespace tf::test
