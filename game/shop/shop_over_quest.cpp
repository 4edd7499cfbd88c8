/*
 * Shows the coin balance over a quest and pays for a rewarded video. WatchVideoForCoins raises
 * `videoRequested_`, and the reward event then reaches VideoWatched, which pays only while that
 * flag is up and lowers it first, so one request pays at most once. The subscription lasts from
 * OnEnable to OnDisable.
 */
#include "game/shop/shop_over_quest.h"

#include <string>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/ad_mediation.h"
#include "game/shop/inappurchase.h"
#include "game/util/ui_glue.h"

namespace tf::game {

TF_REGISTER_COMPONENT(ShopOverQuest);

void ShopOverQuest::Describe(ClassBuilder<ShopOverQuest>& b) {
  b.Field("balanceText", &ShopOverQuest::balanceText).Field("videoButton", &ShopOverQuest::videoButton);
  b.Message("WatchVideoForCoins", &ShopOverQuest::WatchVideoForCoins).Message("VideoWatched", &ShopOverQuest::VideoWatched);
}

void ShopOverQuest::OnEnable() {
  if (rewardSubscription_ == 0)
    rewardSubscription_ = RewardedVideoEvent::Of(world()).Subscribe([this] { VideoWatched(); });
  // No balance has been shown yet in this opening; -1 makes ShowBalance write the label even if
  // the amount is unchanged.
  shownBalance_ = -1;
  ShowBalance();
  if (Button* button = videoButton.Get(); button && !AdMediation::instance(world())) {
    button->SetInteractable(false);
    if (Text* caption = button->GetComponentInChildren<Text>(true)) caption->SetText("Video unavailable");
  }
}

void ShopOverQuest::OnDisable() {
  if (rewardSubscription_ != 0) RewardedVideoEvent::Of(world()).Unsubscribe(rewardSubscription_);
  rewardSubscription_ = 0;
  // Drops an unanswered request, so a reward arriving after a reopening is not credited to it.
  videoRequested_ = false;
}

void ShopOverQuest::Update() { ShowBalance(); }

void ShopOverQuest::ShowBalance() {
  const int64_t coins = Coins(world());
  if (coins == shownBalance_) return;
  shownBalance_ = coins;
  SetText(balanceText, std::to_string(coins));
}

void ShopOverQuest::WatchVideoForCoins() {
  AdMediation* ads = AdMediation::instance(world());
  if (!ads) {
    log::Warning("shop over the quest: no ad mediation controller; no video is shown");
    return;
  }
  // Raised before the call, so a reward reported during it still counts.
  videoRequested_ = true;
  ads->ShowRewardedAds(inappurchase::kRewardedSlot);
}

void ShopOverQuest::VideoWatched() {
  if (!videoRequested_) return;  // another screen's video
  videoRequested_ = false;
  if (!AddCoins(world(), inappurchase::kVideoCoins)) log::Warning("shop over the quest: the video's coins wait for the coin store");
  ShowBalance();
}

}  // namespace tf::game
