#pragma once
// The shop canvas over a running quest ("Shop Canvas" of the gameplay scene, opened from the
// pause and revive screens). The looks are chosen in the main menu's shop before a quest, since
// the quest has already dressed its player; over a quest the shop sells coins: it shows the
// balance and offers the rewarded video for kVideoCoins, which the revive offer can then spend.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "game/ads/rewarded_event.h"

namespace tf {
class Button;
class Text;
}  // namespace tf

namespace tf::game {

class ShopOverQuest : public Component {
  TF_COMPONENT(ShopOverQuest, Component)
 public:
  Ref<Text> balanceText;
  /// Asks for the coin video; without an ad controller it says so and cannot be pressed.
  Ref<Button> videoButton;

  static void Describe(ClassBuilder<ShopOverQuest>& b);
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void WatchVideoForCoins();
  /// The rewarded-video handler: pays when this canvas asked for the video.
  void VideoWatched();

 private:
  void ShowBalance();

  RewardedVideoEvent::Id rewardSubscription_ = 0;
  bool videoRequested_ = false;
  int64_t shownBalance_ = -1;
};

}  // namespace tf::game
