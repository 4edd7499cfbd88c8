#pragma once
// A mediation controller for tests of the screens that ask for ads: it records every request and,
// when told to, pays a rewarded video at once (raises RewardedVideoEvent inside the request). It
// makes itself the world's controller when it wakes and lets go when it is destroyed.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/ads/ad_mediation.h"

namespace tf::test {

class FakeAdMediation : public game::AdMediation {
  TF_COMPONENT(FakeAdMediation, game::AdMediation)
 public:
  bool payRewardedAtOnce = false;
  std::vector<int32_t> rewardedSlots;
  std::vector<int32_t> interstitialSlots;
  std::vector<int32_t> bannerKinds;
  int32_t bannersDestroyed = 0;
  int32_t reloads = 0;

  void Awake() override;
  void OnDestroy() override;

  void ShowInterstitialAds(int32_t S_no) override { interstitialSlots.push_back(S_no); }
  void ShowRewardedAds(int32_t i) override;
  void ShowBannerAds(int32_t i) override { bannerKinds.push_back(i); }
  void DestroyBannerAds() override { ++bannersDestroyed; }
  void NativeDestroy() override { ++bannersDestroyed; }
  void LoadRewarded() override { ++reloads; }
  // The set-up from the remote configuration: the last names per slot, every identifier list,
  // and each set-up call in order ("interstitial 0", "rewarded 3", "native 3", "ids", and after a
  // failed download "interstitial fallback", "rewarded fallback", "native fallback", "ids fallback").
  std::map<int32_t, std::vector<std::string>> interstitialNames, rewardedNames, nativeNames;
  std::vector<std::vector<std::string>> idLists;
  std::vector<std::string> setUpCalls;

  void InspectorInterstitialAdsInit(const std::vector<std::string>& adsName, int32_t index) override;
  void InspectorRewardAdsInit(const std::vector<std::string>& adsName, int32_t index) override;
  void InspectorNativeAdsInit(const std::vector<std::string>& adsName, int32_t index) override;
  void AdsIdsInit(const std::vector<std::string>& id) override;
  void InspectorInterstitialAdsInit_Withoutnet() override { setUpCalls.push_back("interstitial fallback"); }
  void InspectorRewardAdsInit_Withoutnet() override { setUpCalls.push_back("rewarded fallback"); }
  void InspectorNativeAdsInit_Withoutnet() override { setUpCalls.push_back("native fallback"); }
  void AdsIdsInit_withoutNet() override { setUpCalls.push_back("ids fallback"); }
};

}  // namespace tf::test
