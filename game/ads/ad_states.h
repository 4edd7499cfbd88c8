#pragma once
// The ad components' run-wide values, one set per world: whether the device was online when the
// remote-configuration reader last started, and the rewarded networks' load states that the
// availability indicator reads (each kFailed at start, kCalled once a load was asked, kLoaded).

#include <string_view>

namespace tf {
class World;
}  // namespace tf

namespace tf::game {

inline constexpr std::string_view kAdFailed = "Failed";
inline constexpr std::string_view kAdCalled = "called";
inline constexpr std::string_view kAdLoaded = "Loaded";

struct AdStates {
  bool Internet_Available = false;
  std::string_view UnityRewardLoaded = kAdFailed;
  std::string_view AdmobRewardLoaded = kAdFailed;
  std::string_view FbRewardLoaded = kAdFailed;
  std::string_view VungleRewardLoaded = kAdFailed;

  static AdStates& Of(World& world);
};

}  // namespace tf::game
