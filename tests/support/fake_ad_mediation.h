#pragma once
// A mediation controller for tests of the screens that ask for ads: it records every request and,
// when told to, pays a rewarded video at once (raises RewardedVideoEvent inside the request). It
// makes itself the world's controller when it wakes and lets go when it is destroyed.

#include <cstdint>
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
  void InspectorInterstitialAdsInit(const std::vector<std::string>&, int32_t) override {}
  void InspectorRewardAdsInit(const std::vector<std::string>&, int32_t) override {}
  void InspectorNativeAdsInit(const std::vector<std::string>&, int32_t) override {}
  void AdsIdsInit(const std::vector<std::string>&) override {}
  void InspectorInterstitialAdsInit_Withoutnet() override {}
  void InspectorRewardAdsInit_Withoutnet() override {}
  void InspectorNativeAdsInit_Withoutnet() override {}
  void AdsIdsInit_withoutNet() override {}
};

}  // namespace tf::test
