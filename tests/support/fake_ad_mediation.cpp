/*
 * Keeps what the rewarded-ad and set-up calls were given, with one shared call log across the
 * kinds of set-up so that a test can check their order.
 */
#include "tests/support/fake_ad_mediation.h"

#include <string>

#include "engine/core/component_registration.h"
#include "game/ads/rewarded_event.h"

namespace tf::test {

TF_REGISTER_COMPONENT(FakeAdMediation);

void FakeAdMediation::Awake() { SetInstance(world(), this); }

void FakeAdMediation::OnDestroy() {
  SetInstance(world(), nullptr);
}

void FakeAdMediation::ShowRewardedAds(int32_t i) {
  // Recorded before the event is raised, so a listener running inside Raise already finds the
  // slot.
  rewardedSlots.push_back(i);
  if (payRewardedAtOnce) game::RewardedVideoEvent::Of(world()).Raise();
}

void FakeAdMediation::InspectorInterstitialAdsInit(const std::vector<std::string>& adsName, int32_t index) {
  // A repeated index replaces the names, while setUpCalls still gains an entry.
  interstitialNames[index] = adsName;
  setUpCalls.push_back("interstitial " + std::to_string(index));
}

void FakeAdMediation::InspectorRewardAdsInit(const std::vector<std::string>& adsName, int32_t index) {
  rewardedNames[index] = adsName;
  setUpCalls.push_back("rewarded " + std::to_string(index));
}

void FakeAdMediation::InspectorNativeAdsInit(const std::vector<std::string>& adsName, int32_t index) {
  nativeNames[index] = adsName;
  setUpCalls.push_back("native " + std::to_string(index));
}

void FakeAdMediation::AdsIdsInit(const std::vector<std::string>& id) {
  idLists.push_back(id);
  setUpCalls.push_back("ids");
}

}  // namespace tf::test
