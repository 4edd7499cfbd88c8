// The whole road of a rewarded video in the shipped main menu: the scene's own controller is set
// up as after a failed download (fallback lists, stored identifiers), the menu's video button asks
// for a video, the drawn ad shows it, and the menu pays its coins only for a video watched to the
// end.

#include <gtest/gtest.h>

#include "engine/pointer_routing/pointer_routing.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "game/ads/ad_mediation.h"
#include "game/shell/settings_keys.h"
#include "game/util/ui_glue.h"
#include "packages/coinstore/coin_store.h"
#include "tests/game/ads/ad_sim_fixture.h"
#include "tests/support/ui_clicks.h"

namespace tf::game::test {
namespace {

class MenuVideo : public AdSimFixture {
 protected:
  MenuVideo() {
    coins.Open(dir / "coins.db");
    world().SetService(&coins);
    scenes().LoadSceneList();
    InstallPointerRouting(world());
    Settings settings = Settings::Of(world());
    settings.Set(keys::Policy, 2);
    settings.Set(keys::Lang, 1);
    settings.Set(keys::Started, 1);
    // What an earlier run's download stored.
    settings.Set(keys::AdId(1), "admob-rewarded");
  }
  ~MenuVideo() override {
    world_.reset();
    scenes_.reset();
  }
  void OpenMenuOffline() {
    ASSERT_TRUE(world().LoadSceneNow("MainMenu"));
    Step(2);
    AdMediation* ads = AdMediation::instance(world());
    ASSERT_NE(ads, nullptr) << "the menu scene brings its controller";
    // As the configuration reader does when its download fails.
    ads->InspectorInterstitialAdsInit_Withoutnet();
    ads->InspectorRewardAdsInit_Withoutnet();
    ads->InspectorNativeAdsInit_Withoutnet();
    ads->AdsIdsInit_withoutNet();
    StepSeconds(1);
  }
  CoinStore coins;
};

constexpr const char* kVideo = "Canvas/Menu/Coins/VideoCoins";
constexpr const char* kClose = "AdsSequence/AdScreen/Canvas/Backdrop/Panel/Close";

TEST_F(MenuVideo, AWatchedVideoPaysTheMenusCoinsOnce) {
  OpenMenuOffline();
  ASSERT_TRUE(world().Find(kVideo)->GetComponent<Button>()->interactable) << "a controller is there to ask";
  tf::test::ClickUi(*this, kVideo);
  EXPECT_EQ(OnScreen(), "AdMob") << "Unity, first in the fallback list, was never started";
  StepSeconds(kAdSeconds + 2);
  EXPECT_EQ(OnScreen(), "");
  EXPECT_EQ(Coins(world()), 1000);
  EXPECT_EQ(rewards, 1);
}

TEST_F(MenuVideo, ClosingTheVideoEarlyPaysNothing) {
  OpenMenuOffline();
  tf::test::ClickUi(*this, kVideo);
  ASSERT_EQ(OnScreen(), "AdMob");
  tf::test::ClickUi(*this, kClose);
  EXPECT_EQ(OnScreen(), "");
  StepSeconds(kAdSeconds + 2);
  EXPECT_EQ(Coins(world()), 0);
  EXPECT_EQ(rewards, 0);
}

}  // namespace
}  // namespace tf::game::test
