// The drawn ad in a real window (Xvfb with Mesa's software rasteriser): it darkens everything the
// game shows, its panel and close button carry their colours, the network's name is drawn as
// text, and the game's screen comes back once the ad has gone. Skips only when no display opens.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_draw_system.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/ads/ad_screen.h"
#include "packages/adnet/ad_network_simulator.h"
#include "tests/engine/gl/gl_window_fixture.h"

namespace tf::game::test {
namespace {

float Distance(const Color& a, const Color& b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

class AdScreenGl : public tf::test::GlWindowTest {
 public:
  void SetUp() override {
    GlWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    world_->AddSystem<UiDrawSystem>();
    UiSystem::Of(*world_).SetScreenSize({1280, 720});
    adnet::AdNetworkSettings s;
    s.defaults.loadSeconds = 0.1f;
    s.defaults.adSeconds = 1;
    sim().UseSettings(s);
    // The game's own screen: a white canvas over everything the game draws.
    GameObject* game = world_->CreateObject("Game");
    game->AddComponent<Canvas>()->sortingOrder = 100;
    GameObject* page = world_->CreateObject("Page", game);
    auto* r = page->AddComponent<UiRect>();
    r->anchorMin = Vec2(0);
    r->anchorMax = Vec2(1);
    r->sizeDelta = Vec2(0);
    page->AddComponent<Image>()->color = Color{1, 1, 1, 1};
    world_->CreateObject("Ads")->AddComponent<AdScreen>();
  }
  adnet::AdNetworkSimulator& sim() { return adnet::AdNetworkSimulator::Of(*world_); }

  Bitmap Frames(int frames) {
    Bitmap shot;
    for (int i = 0; i < frames; ++i) {
      if (i + 1 == frames) system_->RequestCapture([&](const Bitmap& img) { shot = img; });
      world_->Step(1 / 60.0f);
      window_->Present();
    }
    return shot;
  }
  // Pixel at (x, y) in reference units from the bottom-left (the window is the 1280x720 reference).
  static Color At(const Bitmap& img, float x, float y) {
    const int px = static_cast<int>(x * static_cast<float>(img.width) / 1280);
    const int py = static_cast<int>(y * static_cast<float>(img.height) / 720);
    return img.GetPixel(px, img.height - 1 - py);
  }
};

TEST_F(AdScreenGl, TheAdCoversTheGameWithItsPanelNameAndCloseButton) {
  const Bitmap before = Frames(2);
  ASSERT_GT(before.width, 0);
  EXPECT_LT(Distance(At(before, 40, 40), Color{1, 1, 1, 1}), 0.05f) << "the game's white page";

  adnet::Ad& ad = sim().Network("AdMob").CreateAd(adnet::AdFormat::Rewarded, "unit");
  ad.Load();
  Frames(12);
  ASSERT_TRUE(ad.Show());
  const Bitmap shot = Frames(3);
  const Color corner = At(shot, 40, 40);
  EXPECT_LT(std::max({corner.r, corner.g, corner.b}), 0.2f) << "the backdrop darkens the game";
  // Inside the 720x400 panel (centred), left of its texts.
  EXPECT_LT(Distance(At(shot, 300, 360), Color{0.09f, 0.17f, 0.25f, 1}), 0.06f) << "the panel";
  // The close button: 260x72, its centre 70 above the panel's bottom edge (160), left of its label.
  EXPECT_LT(Distance(At(shot, 530, 230), Color{0.95f, 0.64f, 0.23f, 1}), 0.06f) << "the close button";
  // The network's name is drawn in the title colour in its row (centre y = 560 - 120).
  int titlePixels = 0;
  for (float x = 480; x < 800; x += 1)
    for (float y = 420; y < 460; y += 1) titlePixels += Distance(At(shot, x, y), Color{1, 0.83f, 0.30f, 1}) < 0.15f ? 1 : 0;
  EXPECT_GT(titlePixels, 150) << "the name \"AdMob\" is readable text";

  Frames(70);  // played and closed (headless rule)
  const Bitmap after = Frames(2);
  EXPECT_LT(Distance(At(after, 40, 40), Color{1, 1, 1, 1}), 0.05f) << "the game's screen is back";
}

}  // namespace
}  // namespace tf::game::test
