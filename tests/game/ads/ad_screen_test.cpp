// The drawn ad: the simulated network's full-screen ad appears over everything with the network's
// name and a countdown, takes the pointer, and its close button ends it (paying nothing when the
// video had not played to its end).

#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "engine/pointer_routing/pointer_routing.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/ads/ad_screen.h"
#include "tests/game/ads/ad_sim_fixture.h"
#include "tests/support/ui_clicks.h"

namespace tf::game::test {
namespace {

// Runs the mediation controller against the simulated networks and looks at the drawn ad through
// object paths, which begin with "Ads" because that is MakeController's default name. The
// constructor leaves one AdMob video loaded, so each test starts with ShowRewardedAds and a step
// in which the canvas appears. Results are read from the canvas and from the reward count kept by
// the base fixture.
constexpr const char* kScreen = "Ads/AdScreen/Canvas";
constexpr const char* kClose = "Ads/AdScreen/Canvas/Backdrop/Panel/Close";

class DrawnAd : public AdSimFixture {
 protected:
  DrawnAd() {
    InstallPointerRouting(world());
    UiSystem::Of(world()).SetScreenSize({1280, 720});
    // The same size as the UI's, so a pointer position means the same point to both.
    InputSystem::Of(world()).SetWindowSize(1280, 720);
    ads = MakeController();
    ads->AdsIdsInit(Ids({{1, "admob-rewarded"}}));
    ads->InspectorRewardAdsInit({"ADMOBREWARDEDVIDEO"}, kAdSlotRewarded);
    // Even one after the other, 0.25 s of start-up and 0.5 s of loading fit into this second.
    StepSeconds(1);
  }
  std::string TextAt(const std::string& path) {
    GameObject* o = world().Find(path);
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "<none>";
  }
  bool ScreenShown() {
    GameObject* o = world().Find(std::string("Ads/AdScreen/Canvas"));
    return o && o->activeSelf();
  }
  AdsSequence* ads = nullptr;
};

TEST_F(DrawnAd, TheAdShowsOverEverythingWithItsNetworkAndCountdown) {
  EXPECT_FALSE(ScreenShown()) << "nothing on screen, nothing drawn";
  // A game canvas with a button under the ad.
  GameObject* game = Make("GameCanvas");
  game->AddComponent<Canvas>()->sortingOrder = 100;
  ads->ShowRewardedAds(kAdSlotRewarded);
  Step();
  ASSERT_TRUE(ScreenShown());
  GameObject* canvas = world().Find(std::string(kScreen));
  EXPECT_GT(canvas->GetComponent<Canvas>()->sortingOrder, 100);
  EXPECT_EQ(TextAt(std::string(kScreen) + "/Backdrop/Panel/Network"), "AdMob");
  // The countdown rounds up: just under 2 s left reads 2, and after 1.2 s the remaining 0.8 s
  // reads 1.
  EXPECT_EQ(TextAt(std::string(kScreen) + "/Backdrop/Panel/Countdown"), "2 s left for the reward");
  EXPECT_TRUE(world().Find(std::string(kScreen) + "/Backdrop")->GetComponent<Image>()->raycastTarget) << "it takes the pointer";
  EXPECT_EQ(TextAt(std::string(kClose) + "/Label"), AdScreen::kCloseLabel);
  StepSeconds(1.2);
  EXPECT_EQ(TextAt(std::string(kScreen) + "/Backdrop/Panel/Countdown"), "1 s left for the reward");
  StepSeconds(1.5);
  EXPECT_FALSE(ScreenShown()) << "a headless run closes the played ad";
  EXPECT_EQ(rewards, 1);
}

TEST_F(DrawnAd, TheCloseButtonEndsTheAdEarlyAndPaysNothing) {
  ads->ShowRewardedAds(kAdSlotRewarded);
  Step();
  ASSERT_TRUE(ScreenShown());
  tf::test::ClickUi(*this, kClose);
  // The network drops the ad with the click itself; the canvas is checked after the next step.
  EXPECT_EQ(OnScreen(), "");
  Step();
  EXPECT_FALSE(ScreenShown());
  // Runs past the ad's 2 s, so a reward still on its way would be counted.
  StepSeconds(3);
  EXPECT_EQ(rewards, 0);
}

TEST_F(DrawnAd, AWindowedRunWaitsForTheCloseButtonAfterTheReward) {
  sim().SetClosesFinishedAds(false);
  ads->ShowRewardedAds(kAdSlotRewarded);
  StepSeconds(AdSimFixture::kAdSeconds + 1);
  ASSERT_TRUE(ScreenShown());
  EXPECT_EQ(TextAt(std::string(kScreen) + "/Backdrop/Panel/Countdown"), "Reward earned");
  EXPECT_EQ(rewards, 1);
  tf::test::ClickUi(*this, kClose);
  Step();
  EXPECT_FALSE(ScreenShown());
  EXPECT_EQ(rewards, 1) << "closing a played video pays nothing more";
}

}  // namespace
}  // namespace tf::game::test
