#pragma once
// A button that asks for a rewarded video. Without an ad mediation controller in the world no
// video can come, so the button says so and takes no presses, rather than doing nothing.

#include <string_view>

#include "engine/core/component.h"

namespace tf::game {

/// What a video button says while no video can be shown.
inline constexpr std::string_view kVideoUnavailable = "Video unavailable";

class VideoOffer : public Component {
  TF_COMPONENT(VideoOffer, Component)
 public:
  /// Checked each time the button shows, as panels with offers open long after the scene starts.
  void OnEnable() override;
  /// Whether the world has a controller to show rewarded videos.
  static bool VideosAvailable(World& world);
};

}  // namespace tf::game
