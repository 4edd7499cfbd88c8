/*
 * Answers a request for an ad at a slot by trying that slot's networks in turn until an adapter
 * reports success. The lists and identifiers arrive through the set-up methods, from a download or
 * from fallbacks; AdsIdsInit also writes the identifiers to Settings, where the banner request and
 * the set-up without a download read them. Awake claims the controller's place and sizes the slot
 * table, so it has to run before a list is set. MakeAdapters runs from Start, an identifier set-up
 * or a banner request, whichever comes first; before that, interstitial and rewarded requests do
 * nothing. OnDestroy releases the adapters and the place.
 */
#include "game/ads/ads_sequence.h"

#include "engine/core/component_registration.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/ads/ad_screen.h"
#include "game/ads/ad_states.h"
#include "game/ads/cross_promotion.h"
#include "game/ads/rewarded_event.h"
#include "game/shell/settings_keys.h"

namespace tf::game {

TF_REGISTER_COMPONENT(ChartboostInit);
TF_REGISTER_COMPONENT(AdsSequence);

namespace {

// The persistent singleton's own record of the first controller. AdMediation::instance answers
// null while ads are switched off, so it cannot tell a duplicate from the first.
struct FirstController {
  // Set by the first Awake and cleared in that controller's OnDestroy, after which a new
  // controller can take the place.
  Ref<AdsSequence> controller;
};

// Positions of the identifier list that AdsIdsInit copies into AdIdList (9 and 10 are only stored).
constexpr int kCopiedPositions[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16};
// sceneNumb and Sub_scene hold more entries than there are slots.
constexpr size_t kRotationEntries = 10;
// Entries of each interstitial list after a failed download, drawn from the values 0 to 4.
constexpr int kFallbackInterstitials = 4;

void LogStart(std::string_view adapter, const std::string& id) {
  log::Info("ads: starting " + std::string(adapter) + " with '" + id + "'");
}

// The result has one entry per name, in the same order, because the order is the order of trying.
// With three names of which the second is unknown, entry 1 becomes value 0 and the other two keep
// their places.
template <class E>
std::vector<E> ListFromNames(const std::vector<std::string>& names, std::optional<E> (*lookup)(std::string_view)) {
  // A name that matches no value stays 0, the list's first network.
  std::vector<E> list(names.size(), static_cast<E>(0));
  for (size_t i = 0; i < names.size(); ++i)
    if (const std::optional<E> v = lookup(names[i])) list[i] = *v;
  return list;
}

}  // namespace

AdsSequence::AdsSequence() = default;
AdsSequence::~AdsSequence() = default;

// Only the test switch and the identifiers are described as fields. The slot and rotation tables
// are left out because Awake and Start fill them.
void AdsSequence::Describe(ClassBuilder<AdsSequence>& b) {
  b.Field("Test_Ads", &AdsSequence::Test_Ads).Field("AdIdList", &AdsSequence::AdIdList);
  b.Message("ShowInterstitialAds", &AdsSequence::ShowInterstitialAds)
      .Message("ShowRewardedAds", &AdsSequence::ShowRewardedAds)
      .Message("ShowBannerAds", &AdsSequence::ShowBannerAds)
      .Message("DestroyBannerAds", &AdsSequence::DestroyBannerAds)
      .Message("NativeDestroy", &AdsSequence::NativeDestroy)
      .Message("LoadRewarded", &AdsSequence::LoadRewarded);
}

void AdsSequence::Awake() {
  Ref<AdsSequence>& first = world().State<FirstController>().controller;
  // Another controller already in use (the first of this class, or any other one) keeps its place.
  AdMediation* current = AdMediation::instance(world());
  // The first test catches a duplicate even while ads are switched off, the second a controller of
  // another class. A duplicate returns before isInstance_ is set, so its OnDestroy leaves the
  // shared records alone.
  if ((first && first.Get() != this) || (current && current != this)) {
    world().Destroy(&gameObject());
    return;
  }
  first = this;
  isInstance_ = true;
  SetInstance(world(), this);
  world().DontDestroyOnLoad(&gameObject());
  // The slot table is sized here rather than in Start, because a set-up call may come before Start
  // and ValidSlot refuses every slot of an empty table.
  scenesArray.assign(kAdSlotCount, AdScene{});
  sceneNumb.assign(kRotationEntries, -1);
  Sub_scene.assign(kRotationEntries, -1);
}

void AdsSequence::Start() {
  // Does nothing if an identifier set-up or a banner request has already made the adapters.
  MakeAdapters();
  sceneNumb.assign(kRotationEntries, -1);
  Sub_scene.assign(kRotationEntries, -1);
  log::Info("Start");
}

void AdsSequence::OnDestroy() {
  if (!isInstance_) return;
  // The adapters let go of their ads and listeners while the simulator still lives.
  admobBanner.reset();
  admobInit.reset();
  admobrewardedInit.reset();
  unityInit.reset();
  applovinInit.reset();
  facebookInit.reset();
  facebookReward.reset();
  vungleAds.reset();
  vungleRewardedAds.reset();
  Ref<AdsSequence>& first = world().State<FirstController>().controller;
  // The record is cleared only if it still names this controller.
  if (first.Get() == this) first = nullptr;
  SetInstance(world(), nullptr);
}

void AdsSequence::MakeAdapters() {
  // admobInit stands for the whole set: all adapters are made in this one call, so the requests
  // test this pointer alone before they use any of them. A second call would otherwise replace
  // running adapters and add a second ad screen.
  if (admobInit) return;
  const AdapterLink link(world(), Test_Ads);
  admobBanner = std::make_unique<AdmobBanner>(link);
  admobInit = std::make_unique<AdmobInit>(link);
  unityInit = std::make_unique<UnityInit>(link);
  applovinInit = std::make_unique<ApplovinInit>(link);
  facebookInit = std::make_unique<FacebookInit>(link);
  facebookReward = std::make_unique<FacebookReward>(link);
  admobrewardedInit = std::make_unique<AdmobrewardedInit>(link);
  // A component of this game object, not an owned pointer like the others, so it goes with the
  // object and OnDestroy has no reset for it.
  chartboostInit = gameObject().AddComponent<ChartboostInit>();
  vungleAds = std::make_unique<Vungle_Ads>(link);
  vungleRewardedAds = std::make_unique<VungleRewarded_Ads>(link);
  // The simulated networks' full-screen ads are drawn by a screen that lives with the controller.
  GameObject* screen = world().CreateObject("AdScreen", &gameObject());
  screen->AddComponent<AdScreen>();
}

bool AdsSequence::ValidSlot(int32_t slot, const char* request) const {
  // The sign is tested before the cast, since a negative slot would turn into a huge index. The
  // size test covers a table that Awake has not filled.
  if (slot >= 0 && slot < kAdSlotCount && static_cast<size_t>(slot) < scenesArray.size()) return true;
  log::Error(std::string("ads: ") + request + " for slot " + std::to_string(slot) + ", which does not exist (0 to 4)");
  return false;
}

// --- Requests --------------------------------------------------------------------------------

bool AdsSequence::TryInterstitial(MyInterstitialAdsMediation network) {
  // The result tells ShowInterstitialAds whether to stop at this network or go on to the next. A
  // value without a case of its own is tried as an AdMob interstitial, while TryRewarded answers
  // false for one.
  switch (network) {
    case MyInterstitialAdsMediation::FACEBOOKINTERSTITIAL: return facebookInit->ShowInterstitial();
    case MyInterstitialAdsMediation::UNITYADS: return unityInit->Show();
    case MyInterstitialAdsMediation::ADMOBINTERSTITIAL:
      log::Info("3");
      return admobInit->ShowAdmob();
    case MyInterstitialAdsMediation::APPLOVININTERSTITIAL:
      // Asked directly: only an interstitial the library preloaded counts.
      return applovinInit->HasPreloadedInterstitial() && applovinInit->ShowInterstitial();
    case MyInterstitialAdsMediation::CHARTBOOST: return false;
    case MyInterstitialAdsMediation::VUNGLEINTERSTITIAL:
      log::Info("5");
      return vungleAds->ShowVungle_intrst();
    default: return admobInit->ShowAdmob();
  }
}

void AdsSequence::ShowInterstitialAds(int32_t S_no) {
  if (!ValidSlot(S_no, "an interstitial")) return;
  // A slot without a list ends the request here, and an empty list ends it at the loop, which then
  // never runs.
  const auto& list = scenesArray[static_cast<size_t>(S_no)].interstialScene.interstitialAndVideoDetails;
  // Before the adapters exist, trying a network fails, which ends the request quietly.
  if (!list || !admobInit) return;
  const auto slot = static_cast<size_t>(S_no);
  const auto length = static_cast<int32_t>(list->size());
  SneAssign = true;
  int32_t i = 0;
  while (i < length) {
    // Moves the start one past the previous stop, once per request. With three networks and a
    // previous stop at 1, this request starts at 2; if that fails, the loop ends there and the
    // next request wraps to 0. On a slot's first request the test is false for entry 0 and true
    // for entry 1, where the step gives 1 again, so nothing is skipped. A stop left over from a
    // longer list also wraps to 0, since the sum is then at least the new length.
    if (sceneNumb[slot] == S_no && SneAssign) {
      Sub_scene[slot] = Sub_scene[slot] + 1 >= length ? 0 : Sub_scene[slot] + 1;
      i = Sub_scene[slot];
      SneAssign = false;
      log::Info("False");
    }
    const MyInterstitialAdsMediation network = (*list)[static_cast<size_t>(i)];
    k = static_cast<int32_t>(network);
    sceneNumb[slot] = S_no;
    // Recorded before the attempt, so the position counts as the stop whether or not the network
    // shows anything.
    Sub_scene[slot] = i;
    if (TryInterstitial(network)) return;
    ++i;
  }
}

bool AdsSequence::TryRewarded(MyRewardedVideoAdsMediation network) {
  switch (network) {
    case MyRewardedVideoAdsMediation::UNITYADSREWARDEDVIDEO:
      // The placement is read from Settings at each request, so a changed setting counts from the
      // next one on.
      return unityInit->ShowRewardedAd(Settings::Of(world()).Get(keys::UnityRewardedPlacement));
    case MyRewardedVideoAdsMediation::ADMOBREWARDEDVIDEO: return admobrewardedInit->ShowAdmob();
    case MyRewardedVideoAdsMediation::FACEBOOKREWARDED: return facebookReward->ShowReward();
    case MyRewardedVideoAdsMediation::VUNGLEREWARDED: return vungleRewardedAds->ShowVungle_Reward();
    default: return false;
  }
}

void AdsSequence::ShowRewardedAds(int32_t i) {
  if (!ValidSlot(i, "a rewarded video")) return;
  const auto& list = scenesArray[static_cast<size_t>(i)].rewardedScene.RewardedVideoDetails;
  if (!list || !admobInit) return;
  // No rotation here: every request starts at the head of the list, so a later network gets its
  // turn only when all before it have failed.
  for (const MyRewardedVideoAdsMediation network : *list)
    if (TryRewarded(network)) return;
}

void AdsSequence::ShowBannerAds(int32_t i) {
  // The argument is a kind of banner and not a slot, so ValidSlot is not used and other values are
  // ignored without a log entry.
  if (i != 0 && i != 1) return;
  MakeAdapters();
  // The identifier comes from Settings and not from AdIdList, so a banner can be requested before
  // this run's identifiers are set up, using one stored earlier.
  const std::string id = Settings::Of(world()).Get(keys::AdId(2));
  if (i == 1) {
    admobBanner->RequestBannerLoding(id);
  } else {
    log::Info(id);
    admobBanner->RequestBanner(id);
  }
}

void AdsSequence::DestroyBannerAds() {
  if (admobBanner) admobBanner->DestroyBanner();
}

void AdsSequence::NativeDestroy() {
  // There may be no promotion component in the world; the banner is removed either way.
  if (CrossPromotion* promotion = CrossPromotion::ins(world())) promotion->destroyPopUp();
  DestroyBannerAds();
}

void AdsSequence::LoadRewarded() {
  // Only the list of the rewarded slot counts here. The size test keeps the index valid while the
  // table is still empty.
  const auto& list = scenesArray.size() > static_cast<size_t>(kAdSlotRewarded)
                         ? scenesArray[static_cast<size_t>(kAdSlotRewarded)].rewardedScene.RewardedVideoDetails
                         : std::nullopt;
  if (!list || !admobInit) return;
  AdStates& states = AdStates::Of(world());
  for (const MyRewardedVideoAdsMediation network : *list) {
    switch (network) {
      case MyRewardedVideoAdsMediation::UNITYADSREWARDEDVIDEO:
        // Only a load marked as failed is asked for again; in any other state the network is left
        // alone, so repeated calls do not disturb a video that is loading or ready. The other
        // networks follow the same rule.
        if (states.UnityRewardLoaded == kAdFailed) unityInit->Loadreward();
        break;
      case MyRewardedVideoAdsMediation::ADMOBREWARDEDVIDEO:
        if (states.AdmobRewardLoaded == kAdFailed) admobrewardedInit->Loadreward();
        break;
      case MyRewardedVideoAdsMediation::FACEBOOKREWARDED:
        if (states.FbRewardLoaded == kAdFailed) facebookReward->Loadreward();
        break;
      case MyRewardedVideoAdsMediation::VUNGLEREWARDED:
        if (states.VungleRewardLoaded == kAdFailed) vungleRewardedAds->loadVungle_Reward();
        break;
      default: break;
    }
  }
}

void AdsSequence::onRewardedVideoAdCompleted() { RewardedVideoEvent::Of(world()).Raise(); }

// --- Set-up --------------------------------------------------------------------------------------

void AdsSequence::InspectorInterstitialAdsInit(const std::vector<std::string>& adsName, int32_t index) {
  if (!ValidSlot(index, "an interstitial list")) return;
  // The new list replaces the old one as a whole, but the slot's rotation position stays, so the
  // next request goes on from there.
  scenesArray[static_cast<size_t>(index)].interstialScene.interstitialAndVideoDetails =
      ListFromNames<MyInterstitialAdsMediation>(adsName, &InterstitialNetworkNamed);
}

void AdsSequence::InspectorRewardAdsInit(const std::vector<std::string>& adsName, int32_t index) {
  if (!ValidSlot(index, "a rewarded list")) return;
  scenesArray[static_cast<size_t>(index)].rewardedScene.RewardedVideoDetails =
      ListFromNames<MyRewardedVideoAdsMediation>(adsName, &RewardedNetworkNamed);
}

void AdsSequence::InspectorNativeAdsInit(const std::vector<std::string>& adsName, int32_t index) {
  if (!ValidSlot(index, "a native list")) return;
  scenesArray[static_cast<size_t>(index)].nativeAdScene.NativeDetails =
      ListFromNames<MyNativeAdsMediation>(adsName, &NativeNetworkNamed);
}

void AdsSequence::InspectorInterstitialAdsInit_Withoutnet() {
  for (AdScene& scene : scenesArray) {
    std::vector<MyInterstitialAdsMediation> list;
    list.reserve(kFallbackInterstitials);
    // Each draw is independent, so a network can appear more than once in a list, as in 2, 2, 0,
    // 4, and each slot gets a list of its own.
    for (int n = 0; n < kFallbackInterstitials; ++n) {
      // VUNGLEINTERSTITIAL (5) is never drawn.
      const auto network = static_cast<MyInterstitialAdsMediation>(world().random().Range(0, 5));
      log::Info(std::string(NameOf(network)));
      list.push_back(network);
    }
    scene.interstialScene.interstitialAndVideoDetails = std::move(list);
  }
}

void AdsSequence::InspectorRewardAdsInit_Withoutnet() {
  if (!ValidSlot(kAdSlotRewarded, "the fallback rewarded list")) return;
  // Only the rewarded slot gets this fixed list. Other slots keep what they had, and a rewarded
  // request at one without a list does nothing.
  scenesArray[static_cast<size_t>(kAdSlotRewarded)].rewardedScene.RewardedVideoDetails = std::vector{
      MyRewardedVideoAdsMediation::UNITYADSREWARDEDVIDEO, MyRewardedVideoAdsMediation::ADMOBREWARDEDVIDEO,
      MyRewardedVideoAdsMediation::FACEBOOKREWARDED, MyRewardedVideoAdsMediation::VUNGLEREWARDED};
}

void AdsSequence::InspectorNativeAdsInit_Withoutnet() {
  if (!ValidSlot(kAdSlotRewarded, "the fallback native list")) return;
  scenesArray[static_cast<size_t>(kAdSlotRewarded)].nativeAdScene.NativeDetails =
      std::vector{MyNativeAdsMediation::FacebookNative, MyNativeAdsMediation::AdmobNative};
}

void AdsSequence::StartVungle() {
  if (!AdIdList.VungleID.empty()) {
    log::Info(AdIdList.VunglePlacementId);
    LogStart("Vungle_Ads", AdIdList.VungleID);
    vungleAds->init(AdIdList.VungleID, AdIdList.VunglePlacementId);
  }
  // The rewarded half depends on its own identifier and not on the interstitial's. Both pass
  // VungleID first and their own placement second.
  if (!AdIdList.VungleRewardedId.empty()) {
    LogStart("VungleRewarded_Ads", AdIdList.VungleRewardedId);
    vungleRewardedAds->init(AdIdList.VungleID, AdIdList.VungleRewardedId);
  }
}

// A downloaded list may be shorter than expected: positions past its end read as empty. With 12
// entries, positions 12 to 16 become empty in AdIdList and in Settings, which also overwrites
// values stored earlier, and StartNetworks then passes over the networks they belong to.
void AdsSequence::AdsIdsInit(const std::vector<std::string>& id) {
  MakeAdapters();
  auto at = [&id](int position) {
    const auto i = static_cast<size_t>(position);
    return i < id.size() ? id[i] : std::string();
  };
  for (int position : kCopiedPositions) *AdIdList.Field(position) = at(position);
  Settings settings = Settings::Of(world());
  // Every position is stored, also 9 and 10, which AdIdList does not take. AdsIdsInit_withoutNet
  // reads the same keys back.
  for (int position = 0; position < kAdIdCount; ++position) settings.Set(keys::AdId(position), at(position));

  // After a download the Vungle pair starts before the Facebook pair.
  StartNetworks(VungleOrder::BeforeFacebook);
}

void AdsSequence::AdsIdsInit_withoutNet() {
  MakeAdapters();
  Settings settings = Settings::Of(world());
  // AdIdList has to be filled before StartNetworks, which looks at nothing else to decide what to
  // start.
  for (int position : kCopiedPositions) *AdIdList.Field(position) = settings.Get(keys::AdId(position));

  // From the stored identifiers the Facebook pair starts before the Vungle pair.
  StartNetworks(VungleOrder::AfterFacebook);
}

// An empty identifier means that the network is not started, though its adapter exists and can
// still be asked for an ad. The two set-ups differ only in where the Vungle pair comes.
void AdsSequence::StartNetworks(VungleOrder vungle) {
  const AdNetworkIDs& ids = AdIdList;
  if (!ids.AdmobInterstitialAdUnitID.empty()) {
    LogStart("AdmobInit", ids.AdmobInterstitialAdUnitID);
    admobInit->initialize(ids.AdmobInterstitialAdUnitID);
  }
  if (!ids.AdmobRewardedVideoAdUnitID.empty()) {
    LogStart("AdmobrewardedInit", ids.AdmobRewardedVideoAdUnitID);
    admobrewardedInit->initialize(ids.AdmobRewardedVideoAdUnitID);
  }
  if (!ids.UnityadsAppID.empty()) {
    LogStart("UnityInit", ids.UnityadsAppID);
    unityInit->initialize(ids.UnityadsAppID);
  }
  if (!ids.ApplovinID.empty()) {
    LogStart("ApplovinInit", ids.ApplovinID);
    applovinInit->initialize(ids.ApplovinID);
  }
  if (vungle == VungleOrder::BeforeFacebook) StartVungle();
  if (!ids.FacebookInterstitialUnitId.empty()) {
    LogStart("FacebookInit", ids.FacebookInterstitialUnitId);
    facebookInit->Init_Fb(ids.FacebookInterstitialUnitId);
  }
  if (!ids.FacebookRewardedUnitId.empty()) {
    LogStart("FacebookReward", ids.FacebookRewardedUnitId);
    facebookReward->initialize(ids.FacebookRewardedUnitId);
  }
  if (vungle == VungleOrder::AfterFacebook) StartVungle();
}

}  // namespace tf::game
