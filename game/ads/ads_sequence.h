#pragma once
// AdsSequence: the ad mediation controller. For each of five slots it keeps the lists of networks
// to try for interstitials, rewarded videos and native ads (built from the remote configuration,
// or the built-in fallbacks after a failed download), owns one adapter per network and kind, and
// answers the game's requests. The first one made becomes the world's controller and survives
// scene loads; a later duplicate destroys its own object.
//
// Interstitial requests rotate: the first request at a slot tries its list from the start; each
// later one starts one position after where the previous one stopped, wraps to the head once, and
// then goes forward to the end without wrapping again.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "game/ads/ad_adapters.h"
#include "game/ads/ad_mediation.h"
#include "game/ads/ad_networks.h"

namespace tf::game {

/// The network with no operations: its interstitial entries are always passed over.
class ChartboostInit : public Component {
  TF_COMPONENT(ChartboostInit, Component)
};

class AdsSequence : public AdMediation {
  TF_COMPONENT(AdsSequence, AdMediation)
 public:
  /// Test mode: every adapter uses the networks' test identifiers.
  bool Test_Ads = false;
  AdNetworkIDs AdIdList;
  /// The slot table, index = slot number.
  std::vector<AdScene> scenesArray;
  /// Per slot: -1 until its first interstitial request, then the slot's own number.
  std::vector<int32_t> sceneNumb;
  /// Per slot: where the previous interstitial request stopped; -1 at start.
  std::vector<int32_t> Sub_scene;
  /// True only during the first step of an interstitial request.
  bool SneAssign = false;
  /// The network value being tried.
  int32_t k = 0;

  std::unique_ptr<AdmobBanner> admobBanner;
  std::unique_ptr<AdmobInit> admobInit;
  std::unique_ptr<AdmobrewardedInit> admobrewardedInit;
  std::unique_ptr<UnityInit> unityInit;
  std::unique_ptr<ApplovinInit> applovinInit;
  std::unique_ptr<FacebookInit> facebookInit;
  std::unique_ptr<FacebookReward> facebookReward;
  Ref<ChartboostInit> chartboostInit;
  std::unique_ptr<Vungle_Ads> vungleAds;
  std::unique_ptr<VungleRewarded_Ads> vungleRewardedAds;

  AdsSequence();
  ~AdsSequence() override;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void ShowInterstitialAds(int32_t S_no) override;
  void ShowRewardedAds(int32_t i) override;
  void ShowBannerAds(int32_t i) override;
  void DestroyBannerAds() override;
  void NativeDestroy() override;
  void LoadRewarded() override;
  /// Native ads are not shown.
  void ShowNativeAds(int32_t /*slot*/) {}
  bool IsRewardedVideoAvailable(int32_t /*slot*/) const { return false; }

  void InspectorInterstitialAdsInit(const std::vector<std::string>& adsName, int32_t index) override;
  void InspectorRewardAdsInit(const std::vector<std::string>& adsName, int32_t index) override;
  void InspectorNativeAdsInit(const std::vector<std::string>& adsName, int32_t index) override;
  void AdsIdsInit(const std::vector<std::string>& id) override;
  void InspectorInterstitialAdsInit_Withoutnet() override;
  void InspectorRewardAdsInit_Withoutnet() override;
  void InspectorNativeAdsInit_Withoutnet() override;
  void AdsIdsInit_withoutNet() override;

  /// Raises the rewarded-completion event.
  void onRewardedVideoAdCompleted();

  static void Describe(ClassBuilder<AdsSequence>& b);

 private:
  /// Makes the adapters (and the drawn ad screen) once.
  void MakeAdapters();
  bool ValidSlot(int32_t slot, const char* request) const;
  bool TryInterstitial(MyInterstitialAdsMediation network);
  bool TryRewarded(MyRewardedVideoAdsMediation network);
  void StartVungle();
  /// Starts every network with an identifier, in the order of the two set-ups.
  enum class VungleOrder { BeforeFacebook, AfterFacebook };
  void StartNetworks(VungleOrder vungle);
  bool isInstance_ = false;
};

}  // namespace tf::game
