// The showcase scene from content/, drawn in a real window (Xvfb with Mesa's software rasteriser)
// with the UI on top: fog swallows the far terrain, the button shows its colour and the panel
// carries its text. Skips only when no display can be opened.

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/gl/gl_renderer.h"
#include "engine/gl/window.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/texture_library.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_draw_system.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/gl/gl_window_fixture.h"

namespace tf::test {
namespace {

float Distance(const Color& a, const Color& b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

std::string Describe(const Color& c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

class ShowcaseGl : public GlWindowTest {
 public:
  void SetUp() override {
    GlWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    world_->AddSystem<UiDrawSystem>();
    UiSystem::Of(*world_);
    loader_ = std::make_unique<SceneLoader>(*world_, DefaultContentRoot());
    world_->SetSceneSource(loader_.get());
    world_->State<TextureLibrary>().SetContentRoot(DefaultContentRoot());
    loader_->AddUnlistedScene("Showcase");  // an engine demo, outside the game's scene list
    ASSERT_TRUE(loader_->LoadSceneList());
    ASSERT_TRUE(world_->LoadSceneNow("Showcase"));
    ASSERT_TRUE(loader_->errors().empty()) << loader_->errors().front().text;
  }
  void TearDown() override {
    world_.reset();
    loader_.reset();
  }

  /// Renders `frames` frames and returns the last one's capture.
  Bitmap Frames(int frames) {
    Bitmap shot;
    for (int i = 0; i < frames; ++i) {
      if (i + 1 == frames) system_->RequestCapture([&](const Bitmap& img) { shot = img; });
      world_->Step(1 / 60.0f);
      window_->Present();
    }
    return shot;
  }
  /// Pixel at (x, y) counted from the bottom-left, like screen space.
  static Color At(const Bitmap& img, int x, int y) { return img.GetPixel(x, img.height - 1 - y); }

  template <class T>
  T* Get(const char* path) {
    GameObject* o = world_->Find(path);
    return o ? o->GetComponent<T>() : nullptr;
  }

  std::unique_ptr<SceneLoader> loader_;
};


TEST_F(ShowcaseGl, FarAwayFadesIntoTheFogWhileTheNearSeaKeepsItsColour) {
  const Bitmap img = Frames(3);
  ASSERT_EQ(img.width, 1280);
  ASSERT_EQ(img.height, 720);
  const RenderSettings& rs = world_->State<RenderSettings>();
  ASSERT_TRUE(rs.fog) << "the scene switches fog on";
  Camera* cam = Camera::Main(*world_);
  ASSERT_NE(cam, nullptr);

  // Just below the horizon on the right, where the sea and the far islands meet the sky.
  Vec3 ahead = cam->transform().forward();
  ahead.y = 0;
  const Vec3 horizon = cam->WorldToScreenPoint(cam->transform().position() + math::Normalized(ahead) * 5000.0f);
  ASSERT_GT(horizon.y, 360) << "the camera looks down at the sea";
  int fogged = 0;
  std::string seen;
  for (int dy = 2; dy <= 12; dy += 2) {
    const Color far = At(img, 1200, static_cast<int>(horizon.y) - dy);
    if (Distance(far, rs.fogColor) <= 4 / 255.0f) ++fogged;
    seen += " " + Describe(far);
  }
  EXPECT_GE(fogged, 5) << "far line should be the fog colour " << Describe(rs.fogColor) << ", saw" << seen;

  // The sea right in front of the camera is hardly fogged.
  const Color near = At(img, 640, 20);
  EXPECT_GT(Distance(near, rs.fogColor), 0.15f) << "near sea " << Describe(near);
}

TEST_F(ShowcaseGl, ButtonShowsItsColourAndThePanelCarriesText) {
  const Bitmap img = Frames(3);
  Button* button = Get<Button>("Canvas/Panel/Sail Button");
  Image* panelImage = Get<Image>("Canvas/Panel");
  Text* title = Get<Text>("Canvas/Panel/Title");
  ASSERT_NE(button, nullptr);
  ASSERT_NE(panelImage, nullptr);
  ASSERT_NE(title, nullptr);
  ASSERT_NE(button->Target(), nullptr);

  // The button's image colour times its normal tint, straight over the panel.
  const Rect b = button->GetComponent<UiRect>()->screenRect();
  ASSERT_GT(b.width, 0);
  const Color& base = button->Target()->color;
  const Color& tint = button->normalColor;
  const Color want{base.r * tint.r, base.g * tint.g, base.b * tint.b, 1};
  const Color got = At(img, static_cast<int>(b.x + b.width / 2), static_cast<int>(b.y + b.height / 2));
  EXPECT_LE(Distance(got, want), 3 / 255.0f) << "button centre " << Describe(got) << " want " << Describe(want);

  // The title's rect holds glyph pixels far from the panel's colour, and also the panel itself.
  const Rect t = title->GetComponent<UiRect>()->screenRect();
  ASSERT_GT(t.width, 0);
  ASSERT_GT(t.height, 0);
  const Color panel = At(img, static_cast<int>(t.x + t.width - 4), static_cast<int>(t.y + t.height / 2));
  int ink = 0, background = 0;
  for (int y = static_cast<int>(t.y); y < static_cast<int>(t.y + t.height); y += 2)
    for (int x = static_cast<int>(t.x); x < static_cast<int>(t.x + t.width); x += 2) {
      const float d = Distance(At(img, x, y), panel);
      if (d > 0.5f) ++ink;
      else if (d < 2 / 255.0f) ++background;
    }
  EXPECT_GT(ink, 100) << "glyphs of '" << title->text << "' stand out from the panel " << Describe(panel);
  EXPECT_GT(background, 100) << "the panel shows between and beside the glyphs";
  EXPECT_LT(panel.r + panel.g + panel.b, 0.9f) << "the panel is dark behind the light title";
}

TEST_F(ShowcaseGl, HidingThePanelShowsTheWorldWhereTheButtonWas) {
  const Bitmap shown = Frames(2);
  Button* button = Get<Button>("Canvas/Panel/Sail Button");
  ASSERT_NE(button, nullptr);
  const Rect b = button->GetComponent<UiRect>()->screenRect();
  const int cx = static_cast<int>(b.x + b.width / 2), cy = static_cast<int>(b.y + b.height / 2);
  world_->Find("Canvas/Panel")->SetActive(false);
  const Bitmap hidden = Frames(1);
  EXPECT_GT(Distance(At(shown, cx, cy), At(hidden, cx, cy)), 0.1f) << "the button was drawn by the UI layer";
}

}  // namespace
}  // namespace tf::test
