/*
 * Drives several ad networks through one small adapter each, which starts the network, requests
 * ads and shows them. AdMob and Facebook adapters own ad objects and hang callbacks on them, while
 * the Unity, AppLovin and Vungle ones look ads up by placement name, and Unity and Vungle hear
 * results through a network-wide listener. Load progress of rewarded ads goes into AdStates, and a
 * view that pays ends in AdapterLink::onRewardedVideoAdCompleted. Callbacks keep raw pointers to
 * their adapter, so an adapter must stay at its address once it is initialised.
 */
#include "game/ads/ad_adapters.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/ads/ad_states.h"
#include "game/ads/rewarded_event.h"
#include "game/shell/settings_keys.h"

namespace tf::game {

using adnet::Ad;
using adnet::AdFormat;

namespace {
// Takes the pointer by reference so the owner's field is cleared with the ad; a second call, or
// one on a null field, does nothing.
void Release(Ad*& ad) {
  if (ad) ad->Dispose();
  ad = nullptr;
}
std::string Setting(const AdapterLink& link, const TextKey& key) { return Settings::Of(link.world()).Get(key); }
}  // namespace

// The one way out for rewards: the AdMob, Facebook, Unity and Vungle adapters all call it, so
// listeners of the event need not know which network paid.
void AdapterLink::onRewardedVideoAdCompleted() const { RewardedVideoEvent::Of(*world_).Raise(); }

adnet::AdNetwork& AdapterLink::Network(std::string_view name) const {
  return adnet::AdNetworkSimulator::Of(*world_).Network(name);
}

// --- AdmobInit ---------------------------------------------------------------------------------

AdmobInit::~AdmobInit() { Release(interstitial); }

// In test mode the id passed in is ignored and the one from the settings is used.
void AdmobInit::RequestInterstitial(const std::string& adUnitId) {
  std::string unit = adUnitId;
  if (link_.Test_Ads()) {
    log::Info("Admob interstial Test_Ads");
    unit = Setting(link_, keys::AdmobTestInterstitialId);
  }
  // The object this replaces would otherwise hold its ad and its handlers for the whole run.
  Release(interstitial);
  interstitial = &link_.Network(adnetworks::AdMob).CreateAd(AdFormat::Interstitial, unit);
  Ad* ad = interstitial;
  ad->callbacks.loaded = [] { log::Info("HandleInterstitialLoaded event received"); };
  ad->callbacks.failedToLoad = [](const std::string& message) {
    log::Info("HandleInterstitialFailedToLoad event received with message: " + message);
  };
  ad->callbacks.opening = [] { log::Info("HandleInterstitialOpened event received"); };
  // Captures the ad itself rather than reading `interstitial`, so the object that closed is the
  // one loaded again. One object thus serves show after show without a new request.
  ad->callbacks.closed = [ad] {
    log::Info("HandleInterstitialClosed event received");
    ad->Load();
  };
  ad->callbacks.leftApplication = [] { log::Info("HandleInterstitialLeftApplication event received"); };
  ad->Load();
}

// Returns false both before the first request and while no ad is ready. In the second case it also
// starts a load, so a later call can succeed.
bool AdmobInit::ShowAdmob() {
  if (!interstitial) return false;
  if (interstitial->IsLoaded()) return interstitial->Show();
  interstitial->Load();
  return false;
}

// --- AdmobrewardedInit ---------------------------------------------------------------------------

AdmobrewardedInit::~AdmobrewardedInit() { Release(rewarded); }

// Creates the rewarded ad on first use and returns the same object from then on. Callbacks set in
// initialize therefore survive later requests, which only change the unit id and load again.
Ad& AdmobrewardedInit::Shared() {
  if (!rewarded) rewarded = &link_.Network(adnetworks::AdMob).CreateAd(AdFormat::Rewarded, adID);
  return *rewarded;
}

void AdmobrewardedInit::initialize(const std::string& id) {
  // Set before the request, because Shared creates the ad with adID when there is none yet.
  adID = id;
  Requestrewarded(id);
  // The callbacks run after this method has returned, so they hold the world pointer and a copy of
  // the link by value; just `opening` needs the adapter itself.
  World* world = &link_.world();
  AdapterLink link = link_;
  AdmobrewardedInit* self = this;
  Ad& ad = Shared();
  ad.callbacks.loaded = [world] {
    log::Info("HandlerewardedLoaded event received");
    AdStates::Of(*world).AdmobRewardLoaded = kAdLoaded;
  };
  ad.callbacks.failedToLoad = [world](const std::string& message) {
    log::Info("HandlerewardedFailedToLoad event received with message: " + message);
    AdStates::Of(*world).AdmobRewardLoaded = kAdFailed;
  };
  // Asks for the next ad as soon as this one opens, so it can load while the player is watching.
  ad.callbacks.opening = [self] {
    log::Info("HandlerewardedOpened event received");
    self->Requestrewarded(self->adID);
  };
  ad.callbacks.rewarded = [link] { link.onRewardedVideoAdCompleted(); };
  ad.callbacks.closed = [] { log::Info("HandlerewardedClosed event received"); };
  ad.callbacks.leftApplication = [] { log::Info("HandlerewardedLeftApplication event received"); };
}

void AdmobrewardedInit::Requestrewarded(const std::string& adUnitId) {
  Ad& ad = Shared();
  ad.SetUnitId(adUnitId);
  ad.Load();
}

void AdmobrewardedInit::Loadreward() {
  // Test mode makes a new request on every call; otherwise an ad that is already loaded is kept.
  if (link_.Test_Ads()) {
    log::Info("Admob Rewarded Test_Ads");
    Requestrewarded(Setting(link_, keys::AdmobTestRewardedId));
  } else if (!Shared().IsLoaded()) {
    Requestrewarded(adID);
  }
  AdStates::Of(link_.world()).AdmobRewardLoaded = kAdCalled;
}

bool AdmobrewardedInit::ShowAdmob() {
  if (rewarded && rewarded->IsLoaded()) return rewarded->Show();
  // Also covers the case of no ad object yet, since Requestrewarded goes through Shared, which
  // creates it.
  Requestrewarded(adID);
  return false;
}

// --- AdmobBanner ---------------------------------------------------------------------------------

AdmobBanner::~AdmobBanner() {
  Release(bannerView);
  Release(bannerViewloading);
}

void AdmobBanner::RequestBanner(const std::string& adUnitId) {
  adSize = Vec2(250, 50);
  std::string unit = adUnitId;
  if (link_.Test_Ads()) {
    log::Info("Admob banner Test_Ads");
    unit = Setting(link_, keys::AdmobTestBannerId);
  }
  bannerPosition = Vec2(30, 250);
  // A replaced banner could never be removed again, so it goes with its reference.
  Release(bannerView);
  bannerView = &link_.Network(adnetworks::AdMob).CreateAd(AdFormat::Banner, unit);
  bannerView->Load();
}

// Keeps its banner apart from bannerView: requesting either one leaves the other alone, and
// DestroyBanner takes down both.
void AdmobBanner::RequestBannerLoding(const std::string& adUnitId) {
  Release(bannerViewloading);
  bannerViewloading = &link_.Network(adnetworks::AdMob).CreateAd(AdFormat::Banner, adUnitId);
  bannerViewloading->Load();
}

// May be called before any request or twice in a row, as null banners are skipped and Release
// clears each reference.
void AdmobBanner::DestroyBanner() {
  log::Info("destroyed");
  // Hidden, then destroyed; a destroyed banner object cannot be used again, so the references go.
  if (bannerView) bannerView->Hide();
  Release(bannerView);
  if (bannerViewloading) bannerViewloading->Hide();
  Release(bannerViewloading);
}

// --- FacebookInit --------------------------------------------------------------------------------

FacebookInit::~FacebookInit() { Release(interstitialAd); }

void FacebookInit::Init_Fb(const std::string& id) {
  Release(interstitialAd);
  // The id actually used is stored, because ShowInterstitial and the impression callback start
  // later requests from Unit_id.
  Unit_id = link_.Test_Ads() ? Setting(link_, keys::FacebookTestInterstitialPlacement) : id;
  interstitialAd = &link_.Network(adnetworks::Facebook).CreateAd(AdFormat::Interstitial, Unit_id);
  FacebookInit* self = this;
  Ad& ad = *interstitialAd;
  ad.callbacks.loaded = [self] { self->isLoaded = true; };
  ad.callbacks.failedToLoad = [](const std::string& message) { log::Info(message); };
  // A fresh object starts loading while this one is still on screen.
  ad.callbacks.impression = [self] {
    self->Init_Fb(self->Unit_id);
    log::Info("show");
  };
  ad.Load();
}

// Until the loaded callback has set isLoaded, a call only starts a request and answers false.
bool FacebookInit::ShowInterstitial() {
  if (!isLoaded) {
    Init_Fb(Unit_id);
    return false;
  }
  log::Info("2");
  // Once one ad has loaded this answers "shown", even while the next one is still loading.
  if (interstitialAd) interstitialAd->Show();
  return true;
}

// --- FacebookReward ------------------------------------------------------------------------------

FacebookReward::~FacebookReward() {
  Release(rewardedVideoAd);
  for (Ad*& ad : old_) Release(ad);
}

// Disposes of replaced ads once they have left the screen. One that is still showing stays in
// old_, because its completed callback has yet to pay the reward.
void FacebookReward::LetGoOfOldAds() {
  std::erase_if(old_, [](Ad* ad) {
    if (ad->IsShowing()) return false;
    ad->Dispose();
    return true;
  });
}

// Prepares a new ad without disposing of the current one, since the impression callback calls this
// while that ad is on screen. When ad A is shown, A moves to old_ and B starts loading; when B is
// shown, A is disposed of if it has finished, and B takes its place in old_.
void FacebookReward::initialize(const std::string& id) {
  // Runs before the current ad joins old_, so the ad whose callback may be running right now is
  // not considered for disposal.
  LetGoOfOldAds();
  if (rewardedVideoAd) old_.push_back(rewardedVideoAd);
  Unit_id = link_.Test_Ads() ? Setting(link_, keys::FacebookTestRewardedPlacement) : id;
  rewardedVideoAd = &link_.Network(adnetworks::Facebook).CreateAd(AdFormat::Rewarded, Unit_id);
  FacebookReward* self = this;
  AdapterLink link = link_;
  Ad& ad = *rewardedVideoAd;
  ad.callbacks.loaded = [self, link] {
    self->isLoaded = true;
    AdStates::Of(link.world()).FbRewardLoaded = kAdLoaded;
  };
  ad.callbacks.impression = [self] { self->initialize(self->Unit_id); };
  ad.callbacks.completed = [link] { link.onRewardedVideoAdCompleted(); };
  ad.Load();
}

void FacebookReward::Loadreward() {
  if (!isLoaded) initialize(Unit_id);
  AdStates::Of(link_.world()).FbRewardLoaded = kAdCalled;
}

// The answer follows isLoaded, not the result of Show, just as in FacebookInit::ShowInterstitial.
bool FacebookReward::ShowReward() {
  if (!isLoaded) {
    initialize(Unit_id);
    return false;
  }
  log::Info("2");
  if (rewardedVideoAd) rewardedVideoAd->Show();
  return true;
}

// --- UnityInit -----------------------------------------------------------------------------------

UnityInit::~UnityInit() {
  // The listener holds a raw pointer to this adapter, so it has to leave the network before the
  // adapter is gone.
  if (listener_) link_.Network(adnetworks::Unity).RemoveListener(listener_);
}

void UnityInit::initialize(const std::string& id) {
  adnet::AdNetwork& network = link_.Network(adnetworks::Unity);
  if (link_.Test_Ads()) {
    log::Info("Unity Ads Test_Ads");
    network.Initialize(id, true);
    network.SetMetaData("gdpr", "consent", "true");
  } else {
    network.Initialize(id, false);
  }
  // The account's placements, which the library keeps loaded by itself.
  network.Placement(Setting(link_, keys::UnityInterstitialPlacement), AdFormat::Interstitial);
  network.Placement(Setting(link_, keys::UnityRewardedPlacement), AdFormat::Rewarded);
  // Registers once however often initialize runs. listener_ has room for one handle, so a second
  // registration would lose the first, and the destructor could no longer remove it.
  if (!listener_) {
    UnityInit* self = this;
    adnet::NetworkListener l;
    l.adFinished = [self](const std::string& placement, bool watchedToEnd) {
      // The result of the rewarded view asked for: only a finished one pays.
      if (!self->resultPending_ || placement != self->Zone) return;
      // Cleared whether or not the view was watched to the end: a skipped view ends the wait
      // unpaid, and a repeated report for the same view cannot pay twice.
      self->resultPending_ = false;
      if (watchedToEnd) self->link_.onRewardedVideoAdCompleted();
    };
    listener_ = network.AddListener(std::move(l));
  }
}

bool UnityInit::Ready(const std::string& placement) {
  Ad* ad = link_.Network(adnetworks::Unity).FindPlacement(placement);
  return ad && ad->IsLoaded();
}

// A placement that is unknown, not loaded or refuses to show gives false, and no load is started.
bool UnityInit::Show() {
  Ad* ad = link_.Network(adnetworks::Unity).FindPlacement(Setting(link_, keys::UnityInterstitialPlacement));
  return ad && ad->IsLoaded() && ad->Show();
}

// Zone and resultPending_ together tell the listener which result counts. After showing zone "a",
// a finished interstitial is ignored because its placement differs, while the end of "a" clears
// the flag and pays if it was watched through.
bool UnityInit::ShowRewardedAd(const std::string& zone) {
  Zone = zone;
  Ad* ad = link_.Network(adnetworks::Unity).FindPlacement(zone);
  if (!ad || !ad->IsLoaded() || !ad->Show()) return false;
  resultPending_ = true;
  return true;
}

// Starts no load, as the library does that by itself; it records whether Zone is ready at this
// moment, so the state becomes loaded or failed, never called.
void UnityInit::Loadreward() { AdStates::Of(link_.world()).UnityRewardLoaded = Ready(Zone) ? kAdLoaded : kAdFailed; }

// --- ApplovinInit --------------------------------------------------------------------------------

namespace {
// The library keeps one preloaded interstitial.
constexpr std::string_view kApplovinInterstitial = "interstitial";
}  // namespace

void ApplovinInit::initialize(const std::string& id) {
  adnet::AdNetwork& network = link_.Network(adnetworks::AppLovin);
  if (link_.Test_Ads()) log::Info("Applovin Test_Ads");
  // The network is initialised before the placement is asked to load.
  network.Initialize(id, link_.Test_Ads());
  network.Placement(kApplovinInterstitial).Load();
}

bool ApplovinInit::HasPreloadedInterstitial() {
  Ad* ad = link_.Network(adnetworks::AppLovin).FindPlacement(kApplovinInterstitial);
  return ad && ad->IsLoaded();
}

bool ApplovinInit::ShowInterstitial() {
  if (!HasPreloadedInterstitial()) return false;
  // The pointer needs no null check here: HasPreloadedInterstitial has just found the same
  // placement.
  return link_.Network(adnetworks::AppLovin).FindPlacement(kApplovinInterstitial)->Show();
}

// --- Vungle_Ads ----------------------------------------------------------------------------------

Vungle_Ads::Vungle_Ads(const AdapterLink& link)
    : appID(Setting(link, keys::VungleBuiltInAppId)),
      placementID1(Setting(link, keys::VunglePlacement1)),
      placementID2(Setting(link, keys::VunglePlacement2)),
      link_(link) {}

Vungle_Ads::~Vungle_Ads() {
  if (listener_) link_.Network(adnetworks::Vungle).RemoveListener(listener_);
}

// Adds the listener once, even if init runs again. It hears the whole network, so the placement
// that finished, which need not be placementID, is the one loaded again for its next show.
void Vungle_Ads::Listen() {
  if (listener_) return;
  Vungle_Ads* self = this;
  adnet::NetworkListener l;
  l.adFinished = [self](const std::string& placement, bool) { self->loadVungle(placement); };
  l.initialised = [self] {
    self->adInited = true;
    log::Info("SDK initialized");
  };
  listener_ = link_.Network(adnetworks::Vungle).AddListener(std::move(l));
}

// Test mode ignores both arguments and uses the app id and first placement read from the settings
// in the constructor.
void Vungle_Ads::init(const std::string& id, const std::string& placementId) {
  adnet::AdNetwork& network = link_.Network(adnetworks::Vungle);
  if (link_.Test_Ads()) {
    log::Info("vungle Test_Ads");
    network.Initialize(appID, true);
    placementID = placementID1;
    Listen();
    loadVungle(placementID);
  } else {
    network.Initialize(id, false);
    placementID = placementId;
    Listen();
    loadVungle(placementID);
    network.SetMetaData("consent", "status", "accepted");
    network.SetMetaData("consent", "messageVersion", "1.0.0");
  }
}

bool Vungle_Ads::Available(const std::string& placement) {
  Ad* ad = link_.Network(adnetworks::Vungle).FindPlacement(placement);
  return ad && ad->IsLoaded();
}

// Does nothing for a placement that already has an ad, so it can be called freely after a finished
// view or a failed show.
void Vungle_Ads::loadVungle(const std::string& P) {
  log::Info(placementID);
  if (!Available(P)) link_.Network(adnetworks::Vungle).Placement(P).Load();
}

// Tries the configured placement first, then the two from the settings: if just placementID1 is
// loaded, that one is shown. The first available placement decides the result, even if its Show
// fails. When none is available, only placementID is asked to load.
bool Vungle_Ads::ShowVungle_intrst() {
  for (const std::string* p : {&placementID, &placementID1, &placementID2})
    if (Available(*p)) return link_.Network(adnetworks::Vungle).FindPlacement(*p)->Show();
  loadVungle(placementID);
  return false;
}

// --- VungleRewarded_Ads --------------------------------------------------------------------------

VungleRewarded_Ads::VungleRewarded_Ads(const AdapterLink& link)
    : appID(Setting(link, keys::VungleBuiltInAppId)),
      placementID1(Setting(link, keys::VungleRewardedPlacement)),
      placementID2(Setting(link, keys::VunglePlacement2)),
      link_(link) {}

VungleRewarded_Ads::~VungleRewarded_Ads() {
  if (listener_) link_.Network(adnetworks::Vungle).RemoveListener(listener_);
}

void VungleRewarded_Ads::init(const std::string& /*id: the library is started by Vungle_Ads*/,
                              const std::string& placementId) {
  if (link_.Test_Ads()) {
    log::Info("vungle Test_Ads");
    placementID = placementID1;
  } else {
    placementID = placementId;
  }
  // Without this check, a second init would add a second listener, and one finished ad would raise
  // the reward twice.
  if (!listener_) {
    VungleRewarded_Ads* self = this;
    adnet::NetworkListener l;
    // The library reports every finished ad alike, so each one pays, watched or not.
    l.adFinished = [self](const std::string&, bool) { self->link_.onRewardedVideoAdCompleted(); };
    l.initialised = [self] {
      self->adInited = true;
      log::Info("SDK initialized");
    };
    listener_ = link_.Network(adnetworks::Vungle).AddListener(std::move(l));
  }
  loadVungle_Reward();
}

// No callback of this adapter reports that loading is done, so the state advances by calling this
// again: the first call starts the load and records kAdCalled, and a call after the ad has arrived
// records kAdLoaded.
void VungleRewarded_Ads::loadVungle_Reward() {
  if (placementID.empty()) return;  // not started yet: there is no placement to load
  adnet::Ad& ad = link_.Network(adnetworks::Vungle).Placement(placementID, AdFormat::Rewarded);
  if (ad.IsLoaded()) {
    AdStates::Of(link_.world()).VungleRewardLoaded = kAdLoaded;
    return;
  }
  ad.Load();
  AdStates::Of(link_.world()).VungleRewardLoaded = kAdCalled;
}

// Unlike ShowVungle_intrst, a failed show starts no load; the caller has to use loadVungle_Reward
// for that.
bool VungleRewarded_Ads::ShowVungle_Reward() {
  Ad* ad = link_.Network(adnetworks::Vungle).FindPlacement(placementID);
  return ad && ad->IsLoaded() && ad->Show();
}

}  // namespace tf::game
