// The network adapters over the simulated libraries: their test-mode identifiers, the Facebook
// interstitial's "loaded once, always shown" rule, the Vungle library paying for any finished ad
// once its rewarded adapter has started, and the video network never loading on a show.

#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "game/ads/ad_adapters.h"
#include "game/ads/ad_states.h"
#include "game/shell/settings_keys.h"
#include "tests/game/ads/ad_sim_fixture.h"

namespace tf::game::test {
namespace {

class Adapters : public AdSimFixture {
 protected:
  // Declared before the link, which is built from it, since members are initialised in declaration
  // order. Tests flip it later and expect adapters started through the same link to follow.
  bool testAds = false;
  AdapterLink link{world(), testAds};
};

TEST_F(Adapters, TestModeSwapsInTheTestIdentifiersAndSaysSo) {
  struct Case {
    const char* adapter;
    // Starts the adapter with live identifiers; returns the unit, placement or app it then uses.
    std::function<std::string(const AdapterLink&)> start;
    const char* testLine;  // null: the adapter writes none
    std::string testValue;
    std::string liveValue;
  };
  // The expected test identifiers come from the settings store, so the table follows the stored
  // values and only the live ones are spelled out.
  Settings settings = Settings::Of(world());
  const Case cases[] = {
      {"AdmobInit", [](const AdapterLink& l) { AdmobInit a(l); a.initialize("live-unit"); return a.interstitial->unitId(); },
       "Admob interstial Test_Ads", settings.Get(keys::AdmobTestInterstitialId), "live-unit"},
      {"AdmobrewardedInit",
       [](const AdapterLink& l) {
         // The adapter lives only inside the lambda, so the unit is returned as a string copy; the
         // rewarded ad is asked for with Loadreward before its unit is read.
         AdmobrewardedInit a(l);
         a.initialize("live-unit");
         a.Loadreward();
         return a.rewarded->unitId();
       },
       "Admob Rewarded Test_Ads", settings.Get(keys::AdmobTestRewardedId), "live-unit"},
      {"FacebookInit", [](const AdapterLink& l) { FacebookInit a(l); a.Init_Fb("live-placement"); return a.interstitialAd->unitId(); },
       nullptr, settings.Get(keys::FacebookTestInterstitialPlacement), "live-placement"},
      {"FacebookReward", [](const AdapterLink& l) { FacebookReward a(l); a.initialize("live-placement"); return a.Unit_id; },
       nullptr, settings.Get(keys::FacebookTestRewardedPlacement), "live-placement"},
      {"Vungle_Ads",
       [](const AdapterLink& l) {
         // Both the application and the placement change in test mode, so the two are joined with
         // a space and compared as one string, "live-app LIVE-1000001" for a live start.
         Vungle_Ads a(l);
         a.init("live-app", "LIVE-1000001");
         return l.Network(adnetworks::Vungle).appId() + " " + a.placementID;
       },
       "vungle Test_Ads", settings.Get(keys::VungleBuiltInAppId) + " " + settings.Get(keys::VunglePlacement1),
       "live-app LIVE-1000001"},
      {"VungleRewarded_Ads",
       [](const AdapterLink& l) { VungleRewarded_Ads a(l); a.init("live-app", "LIVE-2000002"); return a.placementID; },
       "vungle Test_Ads", settings.Get(keys::VungleRewardedPlacement), "LIVE-2000002"},
  };
  for (const Case& c : cases) {
    for (const bool test : {false, true}) {
      // The same link serves both passes: a live start must use the identifier it was given, a
      // test start must ignore it for the stored one.
      testAds = test;
      logs.Clear();
      EXPECT_EQ(c.start(link), test ? c.testValue : c.liveValue) << c.adapter << (test ? " in test mode" : "");
      if (c.testLine) {
        EXPECT_EQ(LinesEqualTo(c.testLine), test ? 1 : 0) << c.adapter;
      }
      Step();  // the adapter is gone; its ads are let go
    }
  }
}

TEST_F(Adapters, TheBuiltInAccountValuesKeepTheNetworksFormats) {
  const std::regex appId("[0-9a-f]{24}");
  // regex_match needs the whole string to fit: capitals, at most one digit, a dash and exactly
  // seven digits, so "MAIN-1000001" passes and "MAIN-100001" does not.
  const std::regex placement("[A-Z]+[0-9]?-[0-9]{7}");
  Vungle_Ads interstitial(link);
  VungleRewarded_Ads rewarded(link);
  EXPECT_TRUE(std::regex_match(interstitial.appID, appId)) << interstitial.appID;
  EXPECT_EQ(rewarded.appID, interstitial.appID) << "one application";
  for (const std::string* p : {&interstitial.placementID1, &interstitial.placementID2, &rewarded.placementID1, &rewarded.placementID2})
    EXPECT_TRUE(std::regex_match(*p, placement)) << *p;
  EXPECT_NE(interstitial.placementID1, interstitial.placementID2);
  EXPECT_EQ(rewarded.placementID2, interstitial.placementID2) << "the rewarded adapter shares the second placement";
}

TEST_F(Adapters, TheVideoNetworkStartsInTestModeWithConsent) {
  // The live pass comes first and expects no consent entry, the test pass then expects "true". The
  // game identifier stays "game-1" in both, as test mode does not swap it here.
  for (const bool test : {false, true}) {
    testAds = test;
    UnityInit unity(link);
    unity.initialize("game-1");
    const adnet::AdNetwork& network = link.Network(adnetworks::Unity);
    EXPECT_EQ(network.testMode(), test);
    EXPECT_EQ(network.appId(), "game-1");
    EXPECT_EQ(network.MetaData("gdpr", "consent"), test ? "true" : "");
  }
  // The log is not cleared between the passes, so exactly one line is allowed over the two starts
  // together.
  EXPECT_EQ(LinesEqualTo("Unity Ads Test_Ads"), 1);
}

TEST_F(Adapters, TheFacebookInterstitialAnswersShownOnceItHasLoadedOnce) {
  FacebookInit facebook(link);
  EXPECT_FALSE(facebook.ShowInterstitial()) << "never loaded";
  facebook.Init_Fb("fb-1");
  StepSeconds(1);
  ASSERT_TRUE(facebook.isLoaded);
  EXPECT_TRUE(facebook.ShowInterstitial());
  EXPECT_EQ(OnScreen(), "Facebook");
  Step();  // the impression: a fresh ad object starts loading while this one is on screen
  EXPECT_TRUE(logs.Contains("show"));
  ASSERT_NE(facebook.interstitialAd, nullptr);
  EXPECT_TRUE(facebook.interstitialAd->IsLoading());
  // Closing the ad at once, one frame after its impression, leaves the replacement no time to
  // finish loading, which is the state the next show is tested in.
  sim().CloseOnScreenAd();
  Step();
  ASSERT_TRUE(facebook.interstitialAd->IsLoading()) << "the replacement is still on its way";
  EXPECT_TRUE(facebook.ShowInterstitial()) << "answers shown although nothing went on screen";
  EXPECT_EQ(OnScreen(), "");
  EXPECT_TRUE(facebook.isLoaded) << "never set back";
}

TEST_F(Adapters, AFacebookInterstitialThatNeverLoadsIsAskedAgainOnEachShow) {
  // A 0 for a network leaves its requests without an ad, here ending in "No fill"; other tests
  // pass an empty list to let them be filled again.
  UseNetworks({{"Facebook", 0}});
  FacebookInit facebook(link);
  facebook.Init_Fb("fb-1");
  StepSeconds(1);
  EXPECT_TRUE(logs.Contains("No fill"));
  // Counted right before the show and compared without a Step in between, so the extra load can
  // only come from ShowInterstitial itself.
  const int loads = link.Network(adnetworks::Facebook).loadsStarted();
  EXPECT_FALSE(facebook.ShowInterstitial());
  EXPECT_EQ(link.Network(adnetworks::Facebook).loadsStarted(), loads + 1);
}

TEST_F(Adapters, AFinishedVungleInterstitialPaysOnceTheRewardedAdapterHasStarted) {
  Vungle_Ads interstitial(link);
  VungleRewarded_Ads rewarded(link);
  // Only the interstitial starts at first; the first view ends unpaid, the second one is watched
  // after rewarded.init and pays, so the difference is that start alone.
  interstitial.init("vungle-app", "INTERSTITIAL-1000001");
  StepSeconds(1);
  EXPECT_TRUE(interstitial.adInited);
  EXPECT_EQ(LinesEqualTo("SDK initialized"), 1);
  ASSERT_TRUE(interstitial.ShowVungle_intrst());
  // One second beyond the ad's length lets it run to its end before the rewards are counted.
  StepSeconds(kAdSeconds + 1);
  EXPECT_EQ(rewards, 0) << "nothing pays before the rewarded adapter starts";

  rewarded.init("vungle-app", "REWARDED-2000002");
  EXPECT_TRUE(rewarded.started());
  EXPECT_EQ(AdStates::Of(world()).VungleRewardLoaded, kAdCalled);
  StepSeconds(1);
  ASSERT_TRUE(interstitial.ShowVungle_intrst()) << "the finished placement was loaded again";
  StepSeconds(kAdSeconds + 1);
  EXPECT_EQ(rewards, 1) << "one finished interstitial, one payment";
  rewarded.loadVungle_Reward();
  EXPECT_EQ(AdStates::Of(world()).VungleRewardLoaded, kAdLoaded);
}

TEST_F(Adapters, TheVungleInterstitialTriesItsReservePlacements) {
  UseNetworks({{"Vungle", 0}});
  Vungle_Ads vungle(link);
  vungle.init("vungle-app", "MAIN-1000001");
  StepSeconds(1);
  EXPECT_FALSE(vungle.ShowVungle_intrst()) << "no placement has an ad";
  // Only the second reserve placement gets one.
  UseNetworks({});
  // Loading the placement on the network directly bypasses the adapter, so placementID2 is the one
  // given an ad and the show has to pass over the main placement and placementID1 to reach it.
  link.Network(adnetworks::Vungle).Placement(vungle.placementID2).Load();
  StepSeconds(1);
  ASSERT_TRUE(vungle.ShowVungle_intrst());
  EXPECT_EQ(sim().onScreen()->unitId, vungle.placementID2);
}

TEST_F(Adapters, TheVideoNetworksShowNeverAsksForALoad) {
  UseNetworks({{"Unity", 0}});
  UnityInit unity(link);
  unity.initialize("game-1");
  StepSeconds(1);
  adnet::AdNetwork& network = link.Network(adnetworks::Unity);
  const int loads = network.loadsStarted();
  ASSERT_GT(loads, 0) << "the library tried its placements by itself";
  EXPECT_FALSE(unity.Show());
  StepSeconds(2);
  EXPECT_EQ(network.loadsStarted(), loads);
  unity.Loadreward();
  EXPECT_EQ(AdStates::Of(world()).UnityRewardLoaded, kAdFailed);
}

TEST_F(Adapters, TheVideoNetworkShowsAReadyPlacementAndReportsItsState) {
  UnityInit unity(link);
  unity.initialize("game-1");
  StepSeconds(1);
  const std::string zone = Settings::Of(world()).Get(keys::UnityRewardedPlacement);
  // The refused name is still remembered as the zone, so Loadreward reports on it and publishes
  // kAdFailed, although the real placement is ready, as the successful show below proves.
  EXPECT_FALSE(unity.ShowRewardedAd("no-such-placement"));
  unity.Loadreward();
  EXPECT_EQ(AdStates::Of(world()).UnityRewardLoaded, kAdFailed) << "the last zone asked for is not ready";
  ASSERT_TRUE(unity.ShowRewardedAd(zone));
  EXPECT_EQ(unity.Zone, zone);
  StepSeconds(kAdSeconds + 1);
  EXPECT_EQ(rewards, 1);
  unity.Loadreward();
  EXPECT_EQ(AdStates::Of(world()).UnityRewardLoaded, kAdLoaded) << "the library loaded the next one";
  EXPECT_TRUE(unity.Show()) << "the default placement";
  // rewards adds up over the test, so an unchanged 1 here means the interstitial view added
  // nothing.
  StepSeconds(kAdSeconds + 1);
  EXPECT_EQ(rewards, 1) << "an interstitial view pays nothing";
}

TEST_F(Adapters, AdmobReloadsItsInterstitialWhenItCloses) {
  AdmobInit admob(link);
  admob.initialize("admob-1");
  StepSeconds(1);
  EXPECT_TRUE(logs.Contains("HandleInterstitialLoaded event received"));
  ASSERT_TRUE(admob.ShowAdmob());
  // After one full view the log holds one opening, one closing and two loads: the first load from
  // initialize, the second asked for on closing.
  StepSeconds(kAdSeconds + 1);
  EXPECT_EQ(LinesEqualTo("HandleInterstitialOpened event received"), 1);
  EXPECT_EQ(LinesEqualTo("HandleInterstitialClosed event received"), 1);
  EXPECT_EQ(LinesEqualTo("HandleInterstitialLoaded event received"), 2);
  EXPECT_TRUE(admob.ShowAdmob());
}

TEST_F(Adapters, TheAdmobRewardedVideoPublishesItsLoadState) {
  UseNetworks({{"AdMob", 0}});
  AdmobrewardedInit admob(link);
  admob.initialize("admob-rewarded");
  admob.Loadreward();
  // The request is published as kAdCalled at once; the outcome needs time to pass, so kAdFailed
  // and later kAdLoaded are checked after a second.
  EXPECT_EQ(AdStates::Of(world()).AdmobRewardLoaded, kAdCalled);
  StepSeconds(1);
  EXPECT_EQ(AdStates::Of(world()).AdmobRewardLoaded, kAdFailed);
  EXPECT_TRUE(logs.Contains("HandlerewardedFailedToLoad event received with message: No fill"));
  UseNetworks({});
  admob.Loadreward();
  StepSeconds(1);
  EXPECT_EQ(AdStates::Of(world()).AdmobRewardLoaded, kAdLoaded);
  ASSERT_TRUE(admob.ShowAdmob());
  StepSeconds(kAdSeconds + 1);
  EXPECT_EQ(rewards, 1);
  EXPECT_TRUE(logs.Contains("HandlerewardedClosed event received"));
  EXPECT_TRUE(admob.rewarded->IsLoaded()) << "the next video was asked for when this one opened";
}

}  // namespace
}  // namespace tf::game::test
