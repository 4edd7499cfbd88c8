#pragma once
// The ad networks the mediation controller can try, per ad kind, with the names the remote
// configuration file uses for them, and the records of its slot table (AdScene and its holders)
// and identifier set (AdNetworkIDs).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/reflect.h"

namespace tf::game {

enum class MyInterstitialAdsMediation : int32_t {
  EMPTY = -1,
  FACEBOOKINTERSTITIAL = 0,
  UNITYADS = 1,
  ADMOBINTERSTITIAL = 2,
  APPLOVININTERSTITIAL = 3,
  CHARTBOOST = 4,
  VUNGLEINTERSTITIAL = 5,
};
enum class MyRewardedVideoAdsMediation : int32_t {
  EMPTY = -1,
  UNITYADSREWARDEDVIDEO = 0,
  ADMOBREWARDEDVIDEO = 1,
  FACEBOOKREWARDED = 2,
  VUNGLEREWARDED = 3,
};
enum class MyNativeAdsMediation : int32_t { EMPTY = -1, FacebookNative = 0, AdmobNative = 1 };
enum class MyBannerAdsMediation : int32_t { EMPTY = -1, AdmobBanner = 0, FacebookBanner = 1, ApplovinBanner = 2 };
/// The declared kind of a slot's placeholder; slot numbers do not follow it.
enum class AdsPlacement : int32_t {
  None = -1,
  MainMenu = 0,
  SelectionScene = 1,
  FinalScene = 2,
  OnSuccess = 3,
  OnFailure = 4,
  Gameplay = 5,
  LoadingScene1 = 6,
  onReward = 7,
};

/// The value's name ("UNITYADS"); "EMPTY" for -1 and for a value outside the enumeration.
std::string_view NameOf(MyInterstitialAdsMediation v);
std::string_view NameOf(MyRewardedVideoAdsMediation v);
std::string_view NameOf(MyNativeAdsMediation v);
std::string_view NameOf(MyBannerAdsMediation v);

/// The value whose name is exactly `name` (case-sensitive), among the values from 0; nullopt for
/// any other text, "EMPTY" and the empty text included.
std::optional<MyInterstitialAdsMediation> InterstitialNetworkNamed(std::string_view name);
std::optional<MyRewardedVideoAdsMediation> RewardedNetworkNamed(std::string_view name);
std::optional<MyNativeAdsMediation> NativeNetworkNamed(std::string_view name);

struct InterstitialAds {
  std::optional<std::vector<MyInterstitialAdsMediation>> interstitialAndVideoDetails;
};
struct RewardedAds {
  std::optional<std::vector<MyRewardedVideoAdsMediation>> RewardedVideoDetails;
};
struct NativeAds {
  std::optional<std::vector<MyNativeAdsMediation>> NativeDetails;
};
struct BannerAds {
  std::optional<std::vector<MyBannerAdsMediation>> bannerDetail;
};

/// One slot of the controller: its network lists, absent until the configuration builds them.
struct AdScene {
  AdsPlacement placeholderName = AdsPlacement::None;
  InterstitialAds interstialScene;
  RewardedAds rewardedScene;
  /// No request reads banner lists, so this one is never made.
  std::optional<BannerAds> bannerScene;
  NativeAds nativeAdScene;
};

/// The identifiers of the game's ad accounts. Positions (the "ID_" keys and the reader's list)
/// are in AdNetworkIDs::Field; 9, 10 and 17 to 19 have no field.
struct AdNetworkIDs {
  std::string AdmobInterstitialAdUnitID;   // 0
  std::string AdmobRewardedVideoAdUnitID;  // 1
  std::string AdmobBannerAdUnitID;         // 2
  std::string AdmobNativeAdUnitID;         // 3
  std::string ApplovinID;                  // 4
  std::string UnityadsAppID;               // 5
  std::string StartappApplicationId;       // 6
  std::string FacebookInterstitialUnitId;  // 7
  std::string FacebookRewardedUnitId;      // 8
  std::string ChartboostAppID;             // 11
  std::string ChartboostAppSignature;      // 12
  std::string VungleID;                    // 13
  std::string VunglePlacementId;           // 14
  std::string AdmobAppID;                  // 15
  std::string VungleRewardedId;            // 16
  std::string KidozPubId;
  std::string KidozSecToken;

  /// The field at a position, or null for a position without one.
  std::string* Field(int position);
  static void Describe(RecordBuilder<AdNetworkIDs>& b);
};

}  // namespace tf::game
