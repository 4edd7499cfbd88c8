// The ad networks' stand-in: loads take their latency and fill, callbacks arrive from the tick
// (never inside the call), a rewarded ad pays only once played to its end, one full-screen ad is
// on screen at a time, and the same settings file gives the same run.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "packages/adnet/ad_network_simulator.h"
#include "tests/support/temp_dir.h"

namespace tf::adnet {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Tests pass a fill of 0 or 1, which takes chance out of the outcome. testFill stays 1, so test
// mode can be told apart from live loads when fill is 0.
AdNetworkSettings Settings(float fill, float loadSeconds = 0.5f, float adSeconds = 2, bool autoLoad = false) {
  AdNetworkSettings s;
  s.seed = 5;
  s.defaults.fill = fill;
  s.defaults.testFill = 1;
  s.defaults.loadSeconds = loadSeconds;
  s.defaults.initSeconds = 0.25f;
  s.defaults.adSeconds = adSeconds;
  s.defaults.failureMessage = "nothing to show";
  s.defaults.autoLoad = autoLoad;
  return s;
}

// Records every callback of one ad as text, in order.
void Record(Ad& ad, std::vector<std::string>& out) {
  // The callbacks keep a reference to `out`, so the list must stay alive for as long as the ad can
  // still report.
  ad.callbacks.loaded = [&out] { out.push_back("loaded"); };
  ad.callbacks.failedToLoad = [&out](const std::string& m) { out.push_back("failed: " + m); };
  ad.callbacks.opening = [&out] { out.push_back("opening"); };
  ad.callbacks.impression = [&out] { out.push_back("impression"); };
  ad.callbacks.clicked = [&out] { out.push_back("clicked"); };
  ad.callbacks.closed = [&out] { out.push_back("closed"); };
  ad.callbacks.leftApplication = [&out] { out.push_back("left"); };
  ad.callbacks.rewarded = [&out] { out.push_back("rewarded"); };
  ad.callbacks.completed = [&out] { out.push_back("completed"); };
}

// Gives each test a new simulator and an empty event list. Time moves only through Run, so a test
// decides exactly when callbacks may arrive.
class Simulator : public ::testing::Test {
 protected:
  AdNetworkSimulator sim;
  std::vector<std::string> events;

  void Run(float seconds) {
    // The small margin absorbs float rounding in the sum of frames, which could otherwise add a
    // tick: Run(kFrame) ticks exactly once.
    for (float t = 0; t < seconds - 1e-6f; t += kFrame) sim.Tick(kFrame);
  }
  // Needs settings with a fill of 1 and a load time of at most 0.5 s, applied before the call,
  // because it waits only 0.6 s.
  Ad& LoadedAd(AdFormat format) {
    Ad& ad = sim.Network("AdMob").CreateAd(format, "unit-1");
    Record(ad, events);
    ad.Load();
    Run(0.6f);
    // EXPECT and not ASSERT, since gtest's fatal assertions cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(ad.IsLoaded());
    // Drops the "loaded" entry, so tests see only what happens from Show onwards.
    events.clear();
    return ad;
  }
};

TEST_F(Simulator, ALoadReportsAfterItsLatencyFromTheTick) {
  sim.UseSettings(Settings(1, 0.5f));
  Ad& ad = sim.Network("AdMob").CreateAd(AdFormat::Interstitial, "unit-1");
  Record(ad, events);
  ad.Load();
  EXPECT_TRUE(ad.IsLoading());
  // 0.45 s is just short of the 0.5 s load time, and the further 0.1 s passes it, so the callback
  // is pinned to a narrow window.
  Run(0.45f);
  EXPECT_TRUE(events.empty()) << "still loading";
  Run(0.1f);
  EXPECT_EQ(events, std::vector<std::string>{"loaded"});
  EXPECT_TRUE(ad.IsLoaded());
  ad.Load();
  // The counter would read 2 if the second Load had started anything.
  EXPECT_EQ(ad.loadsStarted(), 1) << "a loaded ad is not loaded again";
}

TEST_F(Simulator, ALoadThatDoesNotFillReportsTheNetworksMessage) {
  sim.UseSettings(Settings(0));
  Ad& ad = sim.Network("Facebook").CreateAd(AdFormat::Interstitial, "unit-1");
  Record(ad, events);
  ad.Load();
  Run(1);
  EXPECT_EQ(events, std::vector<std::string>{"failed: nothing to show"});
  EXPECT_FALSE(ad.IsLoaded());
  // Show must refuse an ad whose load failed; its return value is how the caller learns that
  // nothing was put on screen.
  EXPECT_FALSE(ad.Show());
  ad.Load();
  EXPECT_TRUE(ad.IsLoading()) << "a failed ad may be loaded again";
}

TEST_F(Simulator, TestModeUsesTheTestFill) {
  sim.UseSettings(Settings(0));
  AdNetwork& network = sim.Network("Vungle");
  // The second argument turns on test mode, so the load uses testFill, which is 1, and not the
  // live fill of 0.
  network.Initialize("app", true);
  Ad& ad = network.Placement("P-1");
  ad.Load();
  Run(1);
  EXPECT_TRUE(ad.IsLoaded()) << "test ads fill although live ones do not";
}

TEST_F(Simulator, ARewardedAdWatchedToItsEndPaysOnceThenCloses) {
  sim.UseSettings(Settings(1, 0.5f, 2));
  Ad& ad = LoadedAd(AdFormat::Rewarded);
  ASSERT_TRUE(ad.Show());
  EXPECT_TRUE(events.empty()) << "callbacks come from the tick, not from inside Show";
  ASSERT_NE(sim.onScreen(), nullptr);
  EXPECT_EQ(sim.onScreen()->network, "AdMob");
  EXPECT_FLOAT_EQ(sim.onScreen()->secondsLeft, 2);
  Run(1);
  EXPECT_EQ(events, (std::vector<std::string>{"opening", "impression"}));
  // The ad lasts 2 s and about 1 s has been ticked. The tolerance of 0.05 allows for three frames.
  EXPECT_NEAR(sim.onScreen()->secondsLeft, 1, 0.05);
  Run(1.5f);
  // The order matters as much as the content: the reward comes before closing, so a game can pay
  // out before it resumes.
  EXPECT_EQ(events, (std::vector<std::string>{"opening", "impression", "rewarded", "completed", "closed"}));
  EXPECT_EQ(sim.onScreen(), nullptr) << "a headless run closes a played ad by itself";
  EXPECT_FALSE(ad.IsLoaded()) << "a shown ad is used up";
}

TEST_F(Simulator, ClosingARewardedAdEarlyPaysNothing) {
  sim.UseSettings(Settings(1, 0.5f, 2));
  Ad& ad = LoadedAd(AdFormat::Rewarded);
  ASSERT_TRUE(ad.Show());
  Run(1);
  EXPECT_TRUE(sim.CloseOnScreenAd());
  // Runs well past the second that was left, so a reward still pending after the early close would
  // show up in the list.
  Run(3);
  EXPECT_EQ(events, (std::vector<std::string>{"opening", "impression", "closed"}));
  EXPECT_FALSE(sim.CloseOnScreenAd()) << "nothing left to close";
}

TEST_F(Simulator, AWindowedRunWaitsForTheCloseButtonAfterPaying) {
  sim.UseSettings(Settings(1, 0.5f, 2));
  // With this off, a played ad stays on screen until CloseOnScreenAd is called, while the reward
  // is still paid when playback ends.
  sim.SetClosesFinishedAds(false);
  Ad& ad = LoadedAd(AdFormat::Rewarded);
  ASSERT_TRUE(ad.Show());
  Run(5);
  ASSERT_NE(sim.onScreen(), nullptr) << "waits for the person to close it";
  EXPECT_TRUE(sim.onScreen()->watched());
  EXPECT_EQ(events, (std::vector<std::string>{"opening", "impression", "rewarded", "completed"}));
  sim.CloseOnScreenAd();
  // Closing only queues the callback, so one tick is needed before "closed" appears.
  Run(kFrame);
  EXPECT_EQ(events.back(), "closed");
  // Three more seconds on screen after the end must not pay a second time.
  EXPECT_EQ(std::count(events.begin(), events.end(), "rewarded"), 1);
}

TEST_F(Simulator, OneFullScreenAdAtATime) {
  sim.UseSettings(Settings(1));
  Ad& first = LoadedAd(AdFormat::Interstitial);
  // The second ad belongs to another network on purpose: the limit holds for the whole simulator
  // and not for each network.
  Ad& second = sim.Network("Facebook").CreateAd(AdFormat::Interstitial, "unit-2");
  second.Load();
  Run(0.6f);
  ASSERT_TRUE(first.Show());
  EXPECT_FALSE(second.Show());
  EXPECT_TRUE(second.IsLoaded()) << "the refused ad stays ready";
  EXPECT_EQ(sim.onScreen()->network, "AdMob");
}

TEST_F(Simulator, ALoadAskedForWhileOnScreenStartsOnceTheAdHasGone) {
  sim.UseSettings(Settings(1, 0.5f, 1));
  Ad& ad = LoadedAd(AdFormat::Rewarded);
  ASSERT_TRUE(ad.Show());
  ad.Load();
  // The request is remembered but not started. At 1.1 s the 1 s ad has gone and the load is
  // running, and 0.6 s more covers its 0.5 s latency.
  EXPECT_FALSE(ad.IsLoading());
  Run(1.1f);
  EXPECT_TRUE(ad.IsLoading());
  Run(0.6f);
  EXPECT_TRUE(ad.IsLoaded());
}

TEST_F(Simulator, ADisposedAdReportsNothingAndOneOnScreenStaysUntilClosed) {
  sim.UseSettings(Settings(1, 0.5f, 2));
  Ad& shown = LoadedAd(AdFormat::Rewarded);
  Ad& loading = sim.Network("AdMob").CreateAd(AdFormat::Interstitial, "unit-3");
  Record(loading, events);
  loading.Load();
  // Disposed while its load is pending, so the result that would have come 0.5 s later must not be
  // reported.
  loading.Dispose();
  ASSERT_TRUE(shown.Show());
  // Disposed before any tick has run, so not even "opening" reaches the list, although the ad goes
  // on playing for its 2 s.
  shown.Dispose();
  Run(1);
  ASSERT_NE(sim.onScreen(), nullptr) << "the ad's screen outlives the object that asked for it";
  Run(2);
  EXPECT_EQ(sim.onScreen(), nullptr);
  EXPECT_TRUE(events.empty()) << "disposed ads report nothing";
}

TEST_F(Simulator, ClickOnTheAdReportsAClickAndLeavingTheGame) {
  sim.UseSettings(Settings(1));
  Ad& ad = LoadedAd(AdFormat::Interstitial);
  EXPECT_FALSE(sim.ClickOnScreenAd());
  ASSERT_TRUE(ad.Show());
  // Clicked before the first tick after Show. The single tick below then delivers all four
  // callbacks, with the opening still ahead of the click.
  EXPECT_TRUE(sim.ClickOnScreenAd());
  Run(kFrame);
  EXPECT_EQ(events, (std::vector<std::string>{"opening", "impression", "clicked", "left"}));
}

TEST_F(Simulator, NetworkListenersHearTheStartAndEveryAdByPlacement) {
  sim.UseSettings(Settings(1, 0.5f, 1));
  AdNetwork& network = sim.Network("Vungle");
  std::vector<std::string> heard;
  NetworkListener l;
  l.initialised = [&heard] { heard.push_back("initialised"); };
  l.adPlayable = [&heard](const std::string& p, bool playable) { heard.push_back("playable " + p + (playable ? "" : " not")); };
  l.adStarted = [&heard](const std::string& p) { heard.push_back("started " + p); };
  l.adFinished = [&heard](const std::string& p, bool watched) { heard.push_back("finished " + p + (watched ? " watched" : " cut")); };
  const AdNetwork::ListenerId id = network.AddListener(l);
  network.Initialize("app-1", false);
  // Initialize takes effect only after 0.25 s of ticks, so a caller cannot rely on the network
  // having started when the call returns.
  EXPECT_FALSE(network.initialized());
  Ad& ad = network.Placement("P-1");
  ad.Load();
  Run(0.6f);
  EXPECT_TRUE(network.initialized());
  ASSERT_TRUE(ad.Show());
  // Half of the 1 s ad, so the close below counts as cut short and the listener gets false for
  // `watched`.
  Run(0.5f);
  sim.CloseOnScreenAd();
  Run(kFrame);
  EXPECT_EQ(heard, (std::vector<std::string>{"initialised", "playable P-1", "started P-1", "finished P-1 cut"}));
  network.RemoveListener(id);
  // A second full round of load, show and finish, which would add entries if the removed listener
  // were still called.
  ad.Load();
  Run(0.6f);
  ad.Show();
  Run(2);
  EXPECT_EQ(heard.size(), 4u) << "a removed listener hears nothing";
}

TEST_F(Simulator, AnAutoLoadingLibraryKeepsItsPlacementsLoaded) {
  sim.UseSettings(Settings(1, 0.5f, 1, /*autoLoad=*/true));
  AdNetwork& network = sim.Network("Unity");
  Ad& before = network.Placement("video");
  EXPECT_FALSE(before.IsLoading()) << "nothing loads before the library starts";
  network.Initialize("game-1", false);
  Ad& after = network.Placement("rewardedVideo");
  // Shorter than the start-up and load times added together (0.25 + 0.5 s), so the automatic loads
  // have to begin at Initialize and not wait for start-up to finish.
  Run(0.6f);
  EXPECT_TRUE(before.IsLoaded());
  EXPECT_TRUE(after.IsLoaded());
  ASSERT_TRUE(before.Show());
  // The 1 s ad has gone and the 0.5 s reload is under way, so the placement is loading again
  // without a call to Load.
  Run(1.1f);
  EXPECT_TRUE(before.IsLoading()) << "the next ad comes once the shown one has gone";
}

TEST_F(Simulator, BannersShowOnceLoadedUntilHiddenOrDisposed) {
  sim.UseSettings(Settings(1));
  Ad& banner = sim.Network("AdMob").CreateAd(AdFormat::Banner, "banner-1");
  Record(banner, events);
  banner.Load();
  EXPECT_EQ(sim.VisibleBanners(), 0);
  Run(0.6f);
  EXPECT_EQ(sim.VisibleBanners(), 1);
  EXPECT_EQ(sim.onScreen(), nullptr) << "a banner is not a full-screen ad";
  // A banner appears by itself once loaded, without Show, and reports an impression but no
  // opening.
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "impression"}));
  banner.Hide();
  EXPECT_EQ(sim.VisibleBanners(), 0);
  // Show brings back a hidden banner at once, with no new load in between.
  banner.Show();
  EXPECT_EQ(sim.VisibleBanners(), 1);
  banner.Dispose();
  EXPECT_EQ(sim.VisibleBanners(), 0);
}

// The fill of `loads` loads in a row under the settings file at `path`.
std::vector<bool> Fills(const std::filesystem::path& path, int loads) {
  // A new simulator for each call, so the draws start again from the file's seed and two runs can
  // be compared.
  AdNetworkSimulator sim;
  sim.UseSettingsFile(path);
  std::vector<bool> out;
  for (int i = 0; i < loads; ++i) {
    Ad& ad = sim.Network("AdMob").CreateAd(AdFormat::Interstitial, "u");
    ad.Load();
    // One tick of a whole second covers the 0.5 s load time, so each load is settled before the
    // next ad is made.
    sim.Tick(1);
    out.push_back(ad.IsLoaded());
    ad.Dispose();
  }
  return out;
}

TEST(SimulatorSettingsFile, TheSameFileGivesTheSameFillsAndTheSeedChangesThem) {
  test::TempDir dir;
  std::ofstream(dir / "a.json") << R"({"seed": 11, "networks": {"AdMob": {"fill": 0.5, "loadSeconds": 0.5}}})";
  // Identical to the first file except for the seed, so any difference in the fills comes from the
  // seed alone.
  std::ofstream(dir / "b.json") << R"({"seed": 12, "networks": {"AdMob": {"fill": 0.5, "loadSeconds": 0.5}}})";
  const std::vector<bool> first = Fills(dir / "a.json", 40);
  EXPECT_EQ(Fills(dir / "a.json", 40), first);
  EXPECT_NE(Fills(dir / "b.json", 40), first);
  const auto filled = std::count(first.begin(), first.end(), true);
  // With a fill of 0.5 about 20 of 40 loads succeed. The wide bounds of 9 to 31 catch a fill that
  // is ignored without demanding an exact share.
  EXPECT_GT(filled, 8) << "about half fill";
  EXPECT_LT(filled, 32);
}

TEST(SimulatorInAWorld, TheWorldsFramesTickItOnUnscaledTime) {
  World world(1);
  AdNetworkSimulator& sim = AdNetworkSimulator::Of(world);
  EXPECT_EQ(&AdNetworkSimulator::Of(world), &sim) << "one per world";
  sim.UseSettings(Settings(1, 0.5f));
  Ad& ad = sim.Network("AdMob").CreateAd(AdFormat::Interstitial, "u");
  ad.Load();
  world.time().SetTimeScale(0);
  // 40 frames are about 0.67 s, enough for the 0.5 s load. With the time scale at 0, scaled time
  // would not advance and the ad would never load.
  for (int i = 0; i < 40; ++i) world.Step(kFrame);
  EXPECT_TRUE(ad.IsLoaded()) << "a paused game does not stop the ad networks";
}

}  // namespace
}  // namespace tf::adnet
