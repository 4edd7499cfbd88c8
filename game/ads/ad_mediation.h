#pragma once
// The role of the ad mediation controller (AdsSequence). Screens and widgets that ask for ads, and
// the remote-configuration reader that sets it up, find the world's one live controller with
// AdMediation::instance(world) and talk to it through this interface; the controller raises
// RewardedVideoEvent when a rewarded video has been earned.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace tf::game {

/// Slot numbers callers pass; every rewarded request uses slot 3.
inline constexpr int32_t kAdSlotMainMenu = 0;
inline constexpr int32_t kAdSlotOnSuccess = 1;
inline constexpr int32_t kAdSlotOnFailure = 2;
inline constexpr int32_t kAdSlotRewarded = 3;
inline constexpr int32_t kAdSlotLoading = 4;
inline constexpr int32_t kAdSlotCount = 5;
/// Length of the identifier list (positions of the "ID_" keys).
inline constexpr int32_t kAdIdCount = 20;

class AdMediation : public Component {
  TF_COMPONENT(AdMediation, Component)
 public:
  /// The world's controller in use, or null (no controller, or ads switched off in the settings).
  static AdMediation* instance(World& world);

  // Requests from the game.
  /// Tries slot `S_no`'s interstitial networks, with a rotating start, until one shows.
  virtual void ShowInterstitialAds(int32_t S_no) = 0;
  /// Tries slot `i`'s rewarded networks in list order until one shows.
  virtual void ShowRewardedAds(int32_t i) = 0;
  /// Banner kind 0 = fixed size, 1 = top; other kinds do nothing.
  virtual void ShowBannerAds(int32_t i) = 0;
  virtual void DestroyBannerAds() = 0;
  /// Hides the cross-promotion pop-up, then destroys the banners.
  virtual void NativeDestroy() = 0;
  /// Asks every rewarded network of slot 3 whose load state is "Failed" to load again.
  virtual void LoadRewarded() = 0;

  // Set-up from the remote configuration: after a download, the slot lists by network names and
  // the twenty identifiers; after a failed one, the built-in lists and the stored identifiers.
  virtual void InspectorInterstitialAdsInit(const std::vector<std::string>& adsName, int32_t index) = 0;
  virtual void InspectorRewardAdsInit(const std::vector<std::string>& adsName, int32_t index) = 0;
  virtual void InspectorNativeAdsInit(const std::vector<std::string>& adsName, int32_t index) = 0;
  virtual void AdsIdsInit(const std::vector<std::string>& id) = 0;
  virtual void InspectorInterstitialAdsInit_Withoutnet() = 0;
  virtual void InspectorRewardAdsInit_Withoutnet() = 0;
  virtual void InspectorNativeAdsInit_Withoutnet() = 0;
  virtual void AdsIdsInit_withoutNet() = 0;

  /// Makes `controller` the world's controller in use (null: none); the controller does this when
  /// it is created and clears it when it goes.
  static void SetInstance(World& world, AdMediation* controller);
};

}  // namespace tf::game
