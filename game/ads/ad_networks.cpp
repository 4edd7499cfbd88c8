/*
 * Translates between the network enumerations and their configuration names, and maps identifier
 * positions to record fields. The name tables are indexed by enum value: NameIn reads an entry by
 * number, while ValueIn searches for the text and turns the index it finds back into the value.
 * The public functions only choose the table and the type.
 */
#include "game/ads/ad_networks.h"

#include <array>

namespace tf::game {

namespace {

// The order must follow the enumeration, because the index is the value: "UNITYADS" stands at
// index 1 and UNITYADS is 1. Moving an entry would silently give one network another's name. The
// same holds for the three tables below.
constexpr std::array<std::string_view, 6> kInterstitialNames = {
    "FACEBOOKINTERSTITIAL", "UNITYADS", "ADMOBINTERSTITIAL", "APPLOVININTERSTITIAL", "CHARTBOOST", "VUNGLEINTERSTITIAL"};
constexpr std::array<std::string_view, 4> kRewardedNames = {"UNITYADSREWARDEDVIDEO", "ADMOBREWARDEDVIDEO",
                                                            "FACEBOOKREWARDED", "VUNGLEREWARDED"};
constexpr std::array<std::string_view, 2> kNativeNames = {"FacebookNative", "AdmobNative"};
constexpr std::array<std::string_view, 3> kBannerNames = {"AdmobBanner", "FacebookBanner", "ApplovinBanner"};
// Kept out of the tables, so a lookup by this name finds nothing instead of yielding a network.
constexpr std::string_view kEmpty = "EMPTY";

template <size_t N, class E>
std::string_view NameIn(const std::array<std::string_view, N>& names, E v) {
  const auto i = static_cast<int32_t>(v);
  // The sign is tested before the cast to size_t, which would turn -1 into a huge index. With the
  // three banner names, 2 gives "ApplovinBanner", while -1 and 3 give "EMPTY".
  return i >= 0 && static_cast<size_t>(i) < N ? names[static_cast<size_t>(i)] : kEmpty;
}

template <class E, size_t N>
std::optional<E> ValueIn(const std::array<std::string_view, N>& names, std::string_view name) {
  // An exact comparison from the front: "FACEBOOKREWARDED" matches at index 2 of the rewarded
  // names and becomes FACEBOOKREWARDED.
  for (size_t i = 0; i < N; ++i)
    if (names[i] == name) return static_cast<E>(i);
  return std::nullopt;
}

}  // namespace

std::string_view NameOf(MyInterstitialAdsMediation v) { return NameIn(kInterstitialNames, v); }
std::string_view NameOf(MyRewardedVideoAdsMediation v) { return NameIn(kRewardedNames, v); }
std::string_view NameOf(MyNativeAdsMediation v) { return NameIn(kNativeNames, v); }
std::string_view NameOf(MyBannerAdsMediation v) { return NameIn(kBannerNames, v); }

std::optional<MyInterstitialAdsMediation> InterstitialNetworkNamed(std::string_view name) {
  return ValueIn<MyInterstitialAdsMediation>(kInterstitialNames, name);
}
std::optional<MyRewardedVideoAdsMediation> RewardedNetworkNamed(std::string_view name) {
  return ValueIn<MyRewardedVideoAdsMediation>(kRewardedNames, name);
}
std::optional<MyNativeAdsMediation> NativeNetworkNamed(std::string_view name) {
  return ValueIn<MyNativeAdsMediation>(kNativeNames, name);
}

// The pointer leads into this record, so it can be written through and is valid only as long as
// the record lives. Callers must check for null: positions 9 and 10 and those above 16 have no
// field.
std::string* AdNetworkIDs::Field(int position) {
  switch (position) {
    case 0: return &AdmobInterstitialAdUnitID;
    case 1: return &AdmobRewardedVideoAdUnitID;
    case 2: return &AdmobBannerAdUnitID;
    case 3: return &AdmobNativeAdUnitID;
    case 4: return &ApplovinID;
    case 5: return &UnityadsAppID;
    case 6: return &StartappApplicationId;
    case 7: return &FacebookInterstitialUnitId;
    case 8: return &FacebookRewardedUnitId;
    case 11: return &ChartboostAppID;
    case 12: return &ChartboostAppSignature;
    case 13: return &VungleID;
    case 14: return &VunglePlacementId;
    case 15: return &AdmobAppID;
    case 16: return &VungleRewardedId;
    default: return nullptr;
  }
}

void AdNetworkIDs::Describe(RecordBuilder<AdNetworkIDs>& b) {
  // Fields are described by name here, independently of the positions in Field. That is why
  // KidozPubId and KidozSecToken appear although no position leads to them.
  b.Field("AdmobInterstitialAdUnitID", &AdNetworkIDs::AdmobInterstitialAdUnitID)
      .Field("AdmobRewardedVideoAdUnitID", &AdNetworkIDs::AdmobRewardedVideoAdUnitID)
      .Field("AdmobBannerAdUnitID", &AdNetworkIDs::AdmobBannerAdUnitID)
      .Field("AdmobNativeAdUnitID", &AdNetworkIDs::AdmobNativeAdUnitID)
      .Field("ApplovinID", &AdNetworkIDs::ApplovinID)
      .Field("UnityadsAppID", &AdNetworkIDs::UnityadsAppID)
      .Field("StartappApplicationId", &AdNetworkIDs::StartappApplicationId)
      .Field("FacebookInterstitialUnitId", &AdNetworkIDs::FacebookInterstitialUnitId)
      .Field("FacebookRewardedUnitId", &AdNetworkIDs::FacebookRewardedUnitId)
      .Field("ChartboostAppID", &AdNetworkIDs::ChartboostAppID)
      .Field("ChartboostAppSignature", &AdNetworkIDs::ChartboostAppSignature)
      .Field("VungleID", &AdNetworkIDs::VungleID)
      .Field("VunglePlacementId", &AdNetworkIDs::VunglePlacementId)
      .Field("AdmobAppID", &AdNetworkIDs::AdmobAppID)
      .Field("VungleRewardedId", &AdNetworkIDs::VungleRewardedId)
      .Field("KidozPubId", &AdNetworkIDs::KidozPubId)
      .Field("KidozSecToken", &AdNetworkIDs::KidozSecToken);
}

}  // namespace tf::game
