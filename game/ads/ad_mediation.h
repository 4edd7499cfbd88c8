#pragma once
// The role of the ad mediation controller (to come: AdsSequence). Screens that offer a rewarded
// video find the world's one live controller with FindObjectOfType<AdMediation>() and ask it to
// show one; the controller raises RewardedVideoEvent when the video has been watched to the end.

#include <cstdint>

#include "engine/core/component.h"

namespace tf::game {

class AdMediation : public Component {
  TF_COMPONENT(AdMediation, Component)
 public:
  /// Shows the rewarded video of placement `slot`.
  virtual void ShowRewardedAds(int32_t slot) = 0;
};

}  // namespace tf::game
