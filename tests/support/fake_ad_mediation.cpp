#include "tests/support/fake_ad_mediation.h"

#include "engine/core/component_registration.h"
#include "game/ads/rewarded_event.h"

namespace tf::test {

TF_REGISTER_COMPONENT(FakeAdMediation);

void FakeAdMediation::Awake() { SetInstance(world(), this); }

void FakeAdMediation::OnDestroy() {
  SetInstance(world(), nullptr);
}

void FakeAdMediation::ShowRewardedAds(int32_t i) {
  rewardedSlots.push_back(i);
  if (payRewardedAtOnce) game::RewardedVideoEvent::Of(world()).Raise();
}

}  // namespace tf::test
