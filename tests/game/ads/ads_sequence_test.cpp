// The mediation controller: its slot lists from names and the fallbacks, the rotating start of
// interstitial requests, rewarded requests in list order, banners by kind, the identifiers it
// stores and the order it starts the networks in, and the one controller per world.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/world.h"
#include "game/ads/ad_states.h"
#include "game/shell/settings_keys.h"
#include "tests/game/ads/ad_sim_fixture.h"
#include "tests/support/fake_ad_mediation.h"

namespace tf::game::test {
namespace {

using I = MyInterstitialAdsMediation;
using R = MyRewardedVideoAdsMediation;

// Puts the controller's tests under one suite name on top of the simulated networks. The usual
// order is to make the controller, give it identifiers so that networks start, give it lists so
// that slots have something to try, and step a second so that loads finish before something is
// shown. Without the identifiers a network is normally not ready, and without a list a slot shows
// nothing.
class Mediation : public AdSimFixture {};

// --- Lists from names -------------------------------------------------------------------------

TEST_F(Mediation, NamesBecomeNetworksAndAnythingElseTheFirstOne) {
  AdsSequence* ads = MakeController();
  // Matching is exact: the leading space, the empty text, "EMPTY" and the lower-case name all miss
  // and become Facebook. Nine names still give nine entries, so an unknown name keeps its position
  // in the rotation instead of being dropped.
  ads->InspectorInterstitialAdsInit({"ADMOBINTERSTITIAL", " UNITYADS", "", "EMPTY", "admobinterstitial", "VUNGLEINTERSTITIAL",
                                     "CHARTBOOST", "APPLOVININTERSTITIAL", "UNITYADS"},
                                    2);
  EXPECT_EQ(*ads->scenesArray[2].interstialScene.interstitialAndVideoDetails,
            (std::vector<I>{I::ADMOBINTERSTITIAL, I::FACEBOOKINTERSTITIAL, I::FACEBOOKINTERSTITIAL, I::FACEBOOKINTERSTITIAL,
                            I::FACEBOOKINTERSTITIAL, I::VUNGLEINTERSTITIAL, I::CHARTBOOST, I::APPLOVININTERSTITIAL, I::UNITYADS}));
  // The fallback differs by list: an unknown rewarded name becomes Unity, not Facebook.
  ads->InspectorRewardAdsInit({"VUNGLEREWARDED", "ADMOBREWARDEDVIDEO", "FACEBOOKREWARDED", "nope"}, 3);
  EXPECT_EQ(*ads->scenesArray[3].rewardedScene.RewardedVideoDetails,
            (std::vector<R>{R::VUNGLEREWARDED, R::ADMOBREWARDEDVIDEO, R::FACEBOOKREWARDED, R::UNITYADSREWARDEDVIDEO}));
  // "UNITYADS" is a valid interstitial name but not a native one, so here it falls back to
  // FacebookNative.
  ads->InspectorNativeAdsInit({"AdmobNative", "FacebookNative", "UNITYADS"}, 3);
  EXPECT_EQ(*ads->scenesArray[3].nativeAdScene.NativeDetails,
            (std::vector<MyNativeAdsMediation>{MyNativeAdsMediation::AdmobNative, MyNativeAdsMediation::FacebookNative,
                                               MyNativeAdsMediation::FacebookNative}));
  EXPECT_FALSE(ads->scenesArray[0].interstialScene.interstitialAndVideoDetails) << "other slots stay unbuilt";
  // A slot outside the array must be reported in the log and not written to.
  ads->InspectorInterstitialAdsInit({"UNITYADS"}, 7);
  EXPECT_TRUE(logs.Contains("slot 7", LogLevel::Error));
}

TEST_F(Mediation, AFailedDownloadGivesFourRandomInterstitialsPerSlotAndTheFixedRewardedList) {
  AdsSequence* ads = MakeController();
  // Drops the controller's own start lines, since the whole log is later compared with the drawn
  // names. That comparison also requires the rewarded and native fallbacks to log nothing.
  logs.Clear();
  ads->InspectorInterstitialAdsInit_Withoutnet();
  ads->InspectorRewardAdsInit_Withoutnet();
  ads->InspectorNativeAdsInit_Withoutnet();
  std::set<I> seen;
  std::vector<std::string> names;
  // Five slots with four draws each make the twenty draws; names are collected in slot order, the
  // order in which they must have been logged.
  for (const AdScene& scene : ads->scenesArray) {
    ASSERT_TRUE(scene.interstialScene.interstitialAndVideoDetails);
    const auto& list = *scene.interstialScene.interstitialAndVideoDetails;
    ASSERT_EQ(list.size(), 4u);
    for (I v : list) {
      EXPECT_GE(static_cast<int>(v), 0);
      EXPECT_LE(static_cast<int>(v), 4) << "the video network's interstitial is never drawn";
      seen.insert(v);
      names.emplace_back(NameOf(v));
    }
  }
  // The draws are random, so only their spread can be checked. If the five values are equally
  // likely, twenty draws would show fewer than three of them about once in nine million runs.
  EXPECT_GE(seen.size(), 3u) << "twenty draws are not all alike";
  std::vector<std::string> logged;
  for (const LogLine& line : logs.Lines()) logged.push_back(line.text);
  EXPECT_EQ(logged, names) << "each drawn network is logged by name, in order";
  EXPECT_EQ(*ads->scenesArray[3].rewardedScene.RewardedVideoDetails,
            (std::vector<R>{R::UNITYADSREWARDEDVIDEO, R::ADMOBREWARDEDVIDEO, R::FACEBOOKREWARDED, R::VUNGLEREWARDED}));
  EXPECT_EQ(*ads->scenesArray[3].nativeAdScene.NativeDetails,
            (std::vector<MyNativeAdsMediation>{MyNativeAdsMediation::FacebookNative, MyNativeAdsMediation::AdmobNative}));
  // A slot without a list holds an empty optional, not an empty list.
  EXPECT_FALSE(ads->scenesArray[0].rewardedScene.RewardedVideoDetails) << "only slot 3 has rewarded videos";
}

// --- Interstitial rotation --------------------------------------------------------------------

TEST_F(Mediation, TheRotationStartsAfterWhereThePreviousRequestStopped) {
  UseNetworks({{"Facebook", 0}});  // of the three, only the middle one can be ready
  // Only AdMob gets an identifier below, so Unity at position 0 is never started, and Facebook at
  // position 2 has a fill of 0. That leaves position 1 as the one that can show.
  AdsSequence* ads = MakeController();
  ads->AdsIdsInit(Ids({{0, "admob-interstitial"}}));
  ads->InspectorInterstitialAdsInit({"UNITYADS", "ADMOBINTERSTITIAL", "FACEBOOKINTERSTITIAL"}, 0);
  StepSeconds(1);

  ads->ShowInterstitialAds(0);
  EXPECT_EQ(OnScreen(), "AdMob") << "the first request tries from the head and shows position 1";
  // Sub_scene keeps the position where the request stopped, which is where the next one counts on
  // from.
  EXPECT_EQ(ads->Sub_scene[0], 1);
  EXPECT_EQ(ads->sceneNumb[0], 0);
  // 2 s of ad and 1 s more, enough for the 0.5 s load of the next AdMob ad. It is therefore ready
  // again during the second request.
  StepSeconds(kAdSeconds + 1);  // played, closed, and the next one loaded
  ASSERT_EQ(OnScreen(), "");

  // Counted now so that only the lines of the next request matter.
  const int rotations = LinesEqualTo("False");
  ads->ShowInterstitialAds(0);
  // The start is 1 + 1 = 2, where Facebook has no ad. The request does not go round to AdMob at
  // position 1, although that one is ready.
  EXPECT_EQ(OnScreen(), "") << "the second request starts at position 2, which is not ready, and stops at the end";
  EXPECT_EQ(ads->Sub_scene[0], 2);
  EXPECT_EQ(ads->k, static_cast<int32_t>(I::FACEBOOKINTERSTITIAL));
  EXPECT_EQ(LinesEqualTo("False"), rotations + 1) << "a later request says it rotated";

  // The head of the list is made ready, so a start at position 0 shows it rather than AdMob.
  ads->unityInit->initialize("unity-game");
  // Once started, the simulated Unity loads without being asked: 0.25 s to start and 0.5 s to
  // load.
  StepSeconds(1);
  ads->ShowInterstitialAds(0);
  // Position 2 was the last of three, so the next start is 0. A start at 1 would have shown AdMob
  // instead.
  EXPECT_EQ(OnScreen(), "Unity") << "the third request wraps to position 0";
  EXPECT_EQ(ads->Sub_scene[0], 0);
}

TEST_F(Mediation, AOneNetworkListTriesThatNetworkOncePerRequest) {
  UseNetworks({{"AdMob", 0}});
  AdsSequence* ads = MakeController();
  ads->AdsIdsInit(Ids({{0, "admob-interstitial"}}));
  ads->InspectorInterstitialAdsInit({"ADMOBINTERSTITIAL"}, 4);
  StepSeconds(1);
  for (int request = 1; request <= 3; ++request) {
    ads->ShowInterstitialAds(4);
    // One line reading exactly "3" is logged for each try here, so the total must grow 1, 2, 3. A
    // request that came back to the same entry within itself would count faster.
    EXPECT_EQ(LinesEqualTo("3"), request) << "one try per request, request " << request;
    // In a list of one, the position after 0 is 0 again, so the index must never run off the end.
    EXPECT_EQ(ads->Sub_scene[4], 0);
  }
  EXPECT_EQ(OnScreen(), "");
}

TEST_F(Mediation, APreloadedInterstitialOnlyCountsForApplovinAndChartboostIsPassedOver) {
  // `applovinStarted` decides whether position 4 of the identifiers is filled, and with it whether
  // AppLovin has an ad loaded by the time of the request.
  struct Case {
    std::vector<std::string> names;
    bool applovinStarted;
    const char* shown;
  };
  // AppLovin at the head is skipped until it has been started and then wins over AdMob. Chartboost
  // is skipped even with another network preloaded, and when it is alone in the list nothing
  // shows.
  const Case cases[] = {
      {{"APPLOVININTERSTITIAL", "ADMOBINTERSTITIAL"}, false, "AdMob"},
      {{"APPLOVININTERSTITIAL", "ADMOBINTERSTITIAL"}, true, "AppLovin"},
      {{"CHARTBOOST", "ADMOBINTERSTITIAL"}, true, "AdMob"},
      {{"CHARTBOOST"}, true, ""},
  };
  for (const Case& c : cases) {
    // Replaces the world, so the controller has to be made after this; the pointer from the
    // previous row is gone.
    NextCase();
    AdsSequence* ads = MakeController();
    std::map<int, std::string> ids{{0, "admob-interstitial"}};
    if (c.applovinStarted) ids[4] = "applovin-key";
    ads->AdsIdsInit(Ids(ids));
    ads->InspectorInterstitialAdsInit(c.names, 1);
    StepSeconds(1);
    ads->ShowInterstitialAds(1);
    EXPECT_EQ(OnScreen(), c.shown) << c.names.front() << (c.applovinStarted ? " with" : " without") << " a preload";
  }
}

TEST_F(Mediation, ANameThatMatchesNoNetworkTriesTheFacebookInterstitial) {
  AdsSequence* ads = MakeController();
  // No identifiers are handed over, so nothing has loaded before the first request.
  ads->InspectorInterstitialAdsInit({"NoSuchNetwork"}, 1);
  adnet::AdNetwork& facebook = sim().Network("Facebook");
  ASSERT_EQ(facebook.loadsStarted(), 0);
  ads->ShowInterstitialAds(1);
  EXPECT_EQ(facebook.loadsStarted(), 1) << "the Facebook adapter was asked and, not ready, started a load";
  // The first request shows nothing but starts a 0.5 s load, so a second one after a second finds
  // the ad. The list has one entry, so the rotation comes back to it.
  StepSeconds(1);
  ads->ShowInterstitialAds(1);
  EXPECT_EQ(OnScreen(), "Facebook");
}

TEST_F(Mediation, UnconfiguredSlotsShowNothing) {
  AdsSequence* ads = MakeController();
  // The networks do get identifiers and have ads ready; only the lists are absent, so an ad on
  // screen would mean that a slot without a list was served.
  ads->AdsIdsInit(Ids({{0, "a0"}, {1, "a1"}, {4, "al"}, {5, "u"}, {7, "f7"}, {8, "f8"}, {13, "v"}, {14, "V-1"}, {16, "V-2"}}));
  StepSeconds(1);
  for (int slot = 0; slot < kAdSlotCount; ++slot) ads->ShowInterstitialAds(slot);
  ads->ShowRewardedAds(kAdSlotRewarded);
  ads->LoadRewarded();
  EXPECT_EQ(OnScreen(), "");
  // Longer than an ad plays, so a reward from an ad started by mistake would have been paid by
  // now.
  StepSeconds(kAdSeconds + 1);
  EXPECT_EQ(rewards, 0);
  ads->ShowInterstitialAds(9);
  EXPECT_TRUE(logs.Contains("slot 9", LogLevel::Error));
}

// --- Rewarded videos ----------------------------------------------------------------------------

TEST_F(Mediation, ARewardedVideoPaysOnceWhenWatchedAndNothingWhenClosedEarly) {
  // `ids` fills only the positions that this network needs, which keeps the others from getting
  // ahead of it. `paidWhenClosedEarly` is the reward count expected after a cut video.
  struct Case {
    const char* name;
    std::map<int, std::string> ids;
    const char* network;
    int paidWhenClosedEarly;
  };
  const Case cases[] = {
      {"UNITYADSREWARDEDVIDEO", {{5, "unity-game"}}, "Unity", 0},
      {"ADMOBREWARDEDVIDEO", {{1, "admob-rewarded"}}, "AdMob", 0},
      {"FACEBOOKREWARDED", {{8, "fb-rewarded"}}, "Facebook", 0},
      // The library behind it reports every finished ad alike, so even a cut one pays.
      {"VUNGLEREWARDED", {{13, "vungle-app"}, {16, "REWARDED-1234567"}}, "Vungle", 1},
  };
  for (const Case& c : cases) {
    for (const bool watch : {true, false}) {
      // Also sets the reward count back to 0 and subscribes again in the new world, so each run
      // counts only its own reward.
      NextCase();
      AdsSequence* ads = MakeController();
      ads->AdsIdsInit(Ids(c.ids));
      // Unity heads each list, so in the rows for other networks, where it was never started, the
      // controller must pass it over to reach the named one.
      ads->InspectorRewardAdsInit({"UNITYADSREWARDEDVIDEO", c.name}, kAdSlotRewarded);
      StepSeconds(1);
      ads->ShowRewardedAds(kAdSlotRewarded);
      ASSERT_EQ(OnScreen(), c.network) << c.name;
      if (watch) {
        // 4 s cover the 2 s video and its closing; a reward paid both at the end of the video and
        // on closing would give 2.
        StepSeconds(kAdSeconds + 2);
        EXPECT_EQ(rewards, 1) << c.name << " watched";
      } else {
        // Half of the 2 s video, so nothing is due yet and the close below really cuts it short.
        StepSeconds(kAdSeconds / 2);
        EXPECT_EQ(rewards, 0) << c.name;
        sim().CloseOnScreenAd();
        // Gives a late report time to arrive before the count is checked.
        StepSeconds(1);
        EXPECT_EQ(rewards, c.paidWhenClosedEarly) << c.name << " closed early";
      }
      EXPECT_EQ(OnScreen(), "");
    }
  }
}

TEST_F(Mediation, LoadRewardedAsksOnlyTheNetworksWhoseStateIsFailed) {
  // With a fill of 0 AdMob's load fails, which leaves one network Failed and one loaded for the
  // call below.
  UseNetworks({{"AdMob", 0}});
  AdsSequence* ads = MakeController();
  ads->AdsIdsInit(Ids({{1, "admob-rewarded"}, {8, "fb-rewarded"}}));
  ads->InspectorRewardAdsInit({"ADMOBREWARDEDVIDEO", "FACEBOOKREWARDED"}, kAdSlotRewarded);
  StepSeconds(1);
  AdStates& states = AdStates::Of(world());
  EXPECT_EQ(states.AdmobRewardLoaded, kAdFailed);
  EXPECT_EQ(states.FbRewardLoaded, kAdLoaded);
  adnet::AdNetwork& admob = sim().Network("AdMob");
  adnet::AdNetwork& facebook = sim().Network("Facebook");
  // The set-up has already started loads, so only the change caused by LoadRewarded is compared.
  const int admobLoads = admob.loadsStarted();
  const int facebookLoads = facebook.loadsStarted();
  ads->LoadRewarded();
  EXPECT_EQ(admob.loadsStarted(), admobLoads + 1);
  // The state changes within the call, before a Step. A second LoadRewarded before the answer
  // would therefore not find AdMob Failed and would not ask twice.
  EXPECT_EQ(states.AdmobRewardLoaded, kAdCalled);
  EXPECT_EQ(facebook.loadsStarted(), facebookLoads) << "a loaded network is left alone";
  EXPECT_EQ(states.FbRewardLoaded, kAdLoaded);
}

// --- Banners --------------------------------------------------------------------------------------

TEST_F(Mediation, BannerKindsZeroAndOneShowABannerAndOthersNothing) {
  // Kind 0 makes the fixed-size banner and kind 1 the top one, each held in its own pointer. A
  // null unit in a row means that this pointer must stay null.
  struct Case {
    int kind;
    bool testAds;
    const char* fixedUnit;  // the fixed-size banner's unit, or null when none is made
    const char* topUnit;    // the top banner's unit, or null
  };
  const Case cases[] = {
      {0, false, "stored-banner", nullptr},
      {0, true, "test-banner", nullptr},
      {1, false, nullptr, "stored-banner"},
      {1, true, nullptr, "stored-banner"},  // the top banner has no test branch
      {2, false, nullptr, nullptr},
      {-1, false, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    NextCase();
    Settings::Of(world()).Set(keys::AdId(2), "stored-banner");
    Settings::Of(world()).Set(keys::AdmobTestBannerId, "test-banner");
    // Built by hand instead of with MakeController, because Test_Ads has to be set before the Step
    // that starts the controller.
    auto* ads = Make("Ads")->AddComponent<AdsSequence>();
    ads->Test_Ads = c.testAds;
    Step();
    ads->ShowBannerAds(c.kind);
    StepSeconds(1);
    const AdmobBanner& banner = *ads->admobBanner;
    const std::string label = "kind " + std::to_string(c.kind) + (c.testAds ? " in test mode" : "");
    // An ASSERT, since the lines below follow the pointer and a missing banner would crash them.
    ASSERT_EQ(banner.bannerView != nullptr, c.fixedUnit != nullptr) << label;
    ASSERT_EQ(banner.bannerViewloading != nullptr, c.topUnit != nullptr) << label;
    if (c.fixedUnit) {
      EXPECT_EQ(banner.bannerView->unitId(), c.fixedUnit) << label;
      EXPECT_EQ(banner.adSize, Vec2(250, 50));
    }
    if (c.topUnit) {
      EXPECT_EQ(banner.bannerViewloading->unitId(), c.topUnit) << label;
    }
    // The condition reads as (fixedUnit or topUnit) ? 1 : 0, so kinds 2 and -1 expect no visible
    // banner.
    EXPECT_EQ(sim().VisibleBanners(), c.fixedUnit || c.topUnit ? 1 : 0) << label;
    ads->DestroyBannerAds();
    // No Step in between: the banner must be gone as soon as the call returns.
    EXPECT_EQ(sim().VisibleBanners(), 0) << label;
    EXPECT_TRUE(logs.Contains("destroyed"));
  }
}

TEST_F(Mediation, ShowingABannerAgainReplacesTheOldOne) {
  // No identifiers are handed over in this test; the banner's unit comes from the stored setting
  // at position 2.
  Settings::Of(world()).Set(keys::AdId(2), "stored-banner");
  AdsSequence* ads = MakeController();
  for (int i = 0; i < 2; ++i) {
    ads->ShowBannerAds(0);
    StepSeconds(1);
    EXPECT_EQ(sim().VisibleBanners(), 1) << "round " << i;
    ads->NativeDestroy();
    EXPECT_EQ(sim().VisibleBanners(), 0) << "round " << i;
  }
  ads->ShowBannerAds(0);
  // The second call comes without a destroy. If it only overwrote the pointer, the first banner
  // would stay visible with nothing left to remove it, and the count would be 2.
  ads->ShowBannerAds(0);
  StepSeconds(1);
  EXPECT_EQ(sim().VisibleBanners(), 1) << "the replaced banner does not linger out of reach";
}

// --- Identifiers ------------------------------------------------------------------------------

TEST_F(Mediation, AdsIdsInitStoresEveryPositionAndStartsTheNetworksInItsOrder) {
  AdsSequence* ads = MakeController();
  std::vector<std::string> ids;
  // Each position gets a different text, so an identifier that lands in the wrong field shows up.
  for (int i = 0; i < 20; ++i) ids.push_back("id-" + std::to_string(i));
  // StartedAdapters reads the whole log, so earlier lines are removed first.
  logs.Clear();
  ads->AdsIdsInit(ids);
  Settings settings = Settings::Of(world());
  for (int i = 0; i < 20; ++i) EXPECT_EQ(settings.Get(keys::AdId(i)), ids[static_cast<size_t>(i)]) << "ID_" << i;
  EXPECT_EQ(ads->AdIdList.AdmobInterstitialAdUnitID, "id-0");
  EXPECT_EQ(ads->AdIdList.FacebookRewardedUnitId, "id-8");
  EXPECT_EQ(ads->AdIdList.ChartboostAppID, "id-11");
  EXPECT_EQ(ads->AdIdList.VungleRewardedId, "id-16");
  // Vungle starts before Facebook here; the start from stored identifiers has them the other way
  // round, so the two orders are checked separately.
  EXPECT_EQ(StartedAdapters(), (std::vector<std::string>{"AdmobInit", "AdmobrewardedInit", "UnityInit", "ApplovinInit", "Vungle_Ads",
                                                         "VungleRewarded_Ads", "FacebookInit", "FacebookReward"}));
  // The interstitial placement is logged just before its adapter starts.
  const auto& lines = logs.Lines();
  // The prefix does not match the rewarded adapter's line, which begins with "VungleRewarded_Ads",
  // so this finds the interstitial's start.
  const auto vungle = std::find_if(lines.begin(), lines.end(),
                                   [](const LogLine& l) { return l.text.rfind("ads: starting Vungle_Ads", 0) == 0; });
  // std::prev needs a line in front of this one, hence an ASSERT and not an EXPECT.
  ASSERT_NE(vungle, lines.begin());
  EXPECT_EQ(std::prev(vungle)->text, "id-14");
  EXPECT_EQ(sim().Network("Unity").appId(), "id-5");
  EXPECT_EQ(sim().Network("AppLovin").appId(), "id-4");
  EXPECT_EQ(sim().Network("Vungle").appId(), "id-13");
}

TEST_F(Mediation, AShortListStoresEmptyTextsAndEmptyIdentifiersStartNothing) {
  AdsSequence* ads = MakeController();
  Settings settings = Settings::Of(world());
  settings.Set(keys::AdId(5), "from-an-earlier-run");
  // Three entries cover positions 0 to 2; positions 3 to 19 have to be overwritten with empty
  // text, or the old identifier at 5 would start Unity on a later run without a download.
  ads->AdsIdsInit({"admob-0", "", "banner-2"});
  EXPECT_EQ(settings.Get(keys::AdId(2)), "banner-2");
  EXPECT_EQ(settings.Get(keys::AdId(5)), "") << "a position the list does not reach is stored empty";
  // Position 1 is empty, so the rewarded adapter stays off, and the banner at position 2 adds no
  // start line.
  EXPECT_EQ(StartedAdapters(), std::vector<std::string>{"AdmobInit"});
  EXPECT_FALSE(sim().Network("Unity").started());
}

TEST_F(Mediation, WithoutADownloadTheStoredIdentifiersStartTheNetworksFacebookBeforeVungle) {
  Settings settings = Settings::Of(world());
  const std::map<int, std::string> stored{{0, "s0"}, {1, "s1"}, {4, "s4"}, {5, "s5"}, {7, "s7"},
                                          {8, "s8"}, {9, "s9"}, {13, "s13"}, {14, "s14"}, {16, "s16"}};
  // Stored before the controller exists, as if an earlier run had left them there.
  for (const auto& [position, id] : stored) settings.Set(keys::AdId(position), id);
  AdsSequence* ads = MakeController();
  logs.Clear();
  ads->AdsIdsInit_withoutNet();
  EXPECT_EQ(ads->AdIdList.UnityadsAppID, "s5");
  EXPECT_EQ(ads->AdIdList.VunglePlacementId, "s14");
  EXPECT_EQ(StartedAdapters(), (std::vector<std::string>{"AdmobInit", "AdmobrewardedInit", "UnityInit", "ApplovinInit", "FacebookInit",
                                                         "FacebookReward", "Vungle_Ads", "VungleRewarded_Ads"}));
  EXPECT_EQ(sim().Network("Unity").appId(), "s5");
}

// --- One controller ---------------------------------------------------------------------------

TEST_F(Mediation, TheFirstControllerStaysAndALaterOneRemovesItself) {
  AdsSequence* first = MakeController("First");
  EXPECT_EQ(AdMediation::instance(world()), first);
  EXPECT_EQ(LinesEqualTo("Start"), 1);
  // The returned pointer is not kept, because this controller removes its own object when it finds
  // the place taken.
  MakeController("Second");
  Step();
  EXPECT_EQ(world().Find("Second"), nullptr);
  EXPECT_EQ(AdMediation::instance(world()), first);
  world().Destroy(&first->gameObject());
  Step();
  // The instance has to be cleared on destruction; otherwise it would point at a dead object and
  // the third controller would remove itself.
  EXPECT_EQ(AdMediation::instance(world()), nullptr) << "the controller lets go when it goes";
  AdsSequence* next = MakeController("Third");
  EXPECT_EQ(AdMediation::instance(world()), next) << "a controller made after that one takes its place";
}

TEST_F(Mediation, AnotherControllerAlreadyInUseKeepsItsPlace) {
  // The place is held by a different kind of controller, so the real one must check for the shared
  // AdMediation instance and not just for another AdsSequence.
  auto* other = Make("Recording")->AddComponent<tf::test::FakeAdMediation>();
  MakeController("Ads");
  Step();
  EXPECT_EQ(AdMediation::instance(world()), other);
  EXPECT_EQ(world().Find("Ads"), nullptr);
}

TEST_F(Mediation, WithAdsSwitchedOffThereIsNoController) {
  Settings::Of(world()).Set(keys::AdsEnabled, 0);
  AdsSequence* ads = MakeController();
  // The controller object does exist; with ads off the lookup answers null, so callers behave as
  // if there were none.
  EXPECT_EQ(AdMediation::instance(world()), nullptr);
  MakeController("Second");
  Step();
  // The duplicate check must not rely on that lookup, which is null here, or both controllers
  // would stay.
  EXPECT_EQ(world().Find("Second"), nullptr) << "still only one, though none answers";
  Settings::Of(world()).Set(keys::AdsEnabled, 1);
  // The same controller answers again without being remade, so the setting is consulted at lookup
  // and not fixed when the controller starts.
  EXPECT_EQ(AdMediation::instance(world()), ads);
}

TEST_F(Mediation, TheControllerOfTheFirstSceneLivesOnThroughLaterScenes) {
  scenes().LoadSceneList();
  ASSERT_TRUE(world().LoadSceneNow("LevelSelection"));
  Step();
  // The test makes no controller itself, so this one comes with the loaded scene.
  AdMediation* first = AdMediation::instance(world());
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(static_cast<AdsSequence*>(first)->Test_Ads) << "scenes ship with test mode off";
  for (const char* scene : {"MainMenu", "GamePlay", "JungleLevelSelection", "CityLevelSelection"}) {
    ASSERT_TRUE(world().LoadSceneNow(scene));
    // Two frames give a controller brought by the new scene time to start and remove itself before
    // the count.
    Step(2);
    // Comparing pointers proves that the first controller survived the load, and the count below
    // that no second one stayed beside it.
    EXPECT_EQ(AdMediation::instance(world()), first) << scene;
    EXPECT_EQ(world().FindObjectsOfType<AdsSequence>().size(), 1u) << scene;
  }
}

}  // namespace
}  // namespace tf::game::test
