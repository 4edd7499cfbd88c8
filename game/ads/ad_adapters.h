#pragma once
// One adapter per ad network and kind of ad, over the networks' client libraries (the simulator
// of packages/adnet stands in for them). The mediation controller owns one of each; an adapter
// starts its library with the identifiers it is handed, answers a show request with whether an
// ad went on screen, reloads, publishes the rewarded load states (AdStates) and raises the
// rewarded-completion event through its AdapterLink. Every library callback arrives on the main
// loop. Handlers are set once per ad object, so starting a network again never doubles them.

#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "packages/adnet/ad_network_simulator.h"

namespace tf {
class World;
}  // namespace tf

namespace tf::game {

/// The simulator's names of the five libraries.
namespace adnetworks {
inline constexpr std::string_view AdMob = "AdMob";
inline constexpr std::string_view Facebook = "Facebook";
inline constexpr std::string_view Unity = "Unity";
inline constexpr std::string_view AppLovin = "AppLovin";
inline constexpr std::string_view Vungle = "Vungle";
}  // namespace adnetworks

/// What an adapter needs of its controller: the world, the controller's test-mode switch and a
/// way to raise the rewarded-completion event.
class AdapterLink {
 public:
  AdapterLink(World& world, const bool& testAds) : world_(&world), testAds_(&testAds) {}
  World& world() const { return *world_; }
  bool Test_Ads() const { return *testAds_; }
  /// Raises the rewarded-completion event (RewardedVideoEvent).
  void onRewardedVideoAdCompleted() const;
  adnet::AdNetwork& Network(std::string_view name) const;

 private:
  World* world_;
  const bool* testAds_;
};

class AdmobInit {
 public:
  explicit AdmobInit(const AdapterLink& link) : link_(link) {}
  ~AdmobInit();
  AdmobInit(const AdmobInit&) = delete;
  AdmobInit& operator=(const AdmobInit&) = delete;

  adnet::Ad* interstitial = nullptr;

  void initialize(const std::string& id) { RequestInterstitial(id); }
  void RequestInterstitial(const std::string& adUnitId);
  bool ShowAdmob();

 private:
  AdapterLink link_;
};

class AdmobrewardedInit {
 public:
  explicit AdmobrewardedInit(const AdapterLink& link) : link_(link) {}
  ~AdmobrewardedInit();
  AdmobrewardedInit(const AdmobrewardedInit&) = delete;
  AdmobrewardedInit& operator=(const AdmobrewardedInit&) = delete;

  /// The library's one rewarded-video object, loaded for whichever unit was asked last.
  adnet::Ad* rewarded = nullptr;
  std::string adID;

  void initialize(const std::string& id);
  void Requestrewarded(const std::string& adUnitId);
  void Loadreward();
  bool ShowAdmob();

 private:
  adnet::Ad& Shared();
  AdapterLink link_;
};

class AdmobBanner {
 public:
  explicit AdmobBanner(const AdapterLink& link) : link_(link) {}
  ~AdmobBanner();
  AdmobBanner(const AdmobBanner&) = delete;
  AdmobBanner& operator=(const AdmobBanner&) = delete;

  adnet::Ad* bannerView = nullptr;
  adnet::Ad* bannerViewloading = nullptr;
  /// Size of the fixed banner, and where it sits (screen units from the top left).
  Vec2 adSize{0, 0};
  Vec2 bannerPosition{0, 0};

  void RequestBanner(const std::string& adUnitId);
  void RequestBannerLoding(const std::string& adUnitId);
  void DestroyBanner();

 private:
  AdapterLink link_;
};

class FacebookInit {
 public:
  explicit FacebookInit(const AdapterLink& link) : link_(link) {}
  ~FacebookInit();
  FacebookInit(const FacebookInit&) = delete;
  FacebookInit& operator=(const FacebookInit&) = delete;

  adnet::Ad* interstitialAd = nullptr;
  /// True from the first load on; never set back.
  bool isLoaded = false;
  std::string Unit_id;

  void Init_Fb(const std::string& id);
  bool ShowInterstitial();

 private:
  AdapterLink link_;
};

class FacebookReward {
 public:
  explicit FacebookReward(const AdapterLink& link) : link_(link) {}
  ~FacebookReward();
  FacebookReward(const FacebookReward&) = delete;
  FacebookReward& operator=(const FacebookReward&) = delete;

  adnet::Ad* rewardedVideoAd = nullptr;
  bool isLoaded = false;
  std::string Unit_id;

  void initialize(const std::string& id);
  void Loadreward();
  bool ShowReward();

 private:
  // Earlier ad objects are kept until they are off the screen: one still playing must pay.
  void LetGoOfOldAds();
  std::vector<adnet::Ad*> old_;
  AdapterLink link_;
};

class UnityInit {
 public:
  explicit UnityInit(const AdapterLink& link) : link_(link) {}
  ~UnityInit();
  UnityInit(const UnityInit&) = delete;
  UnityInit& operator=(const UnityInit&) = delete;

  /// The placement of the last rewarded request.
  std::string Zone;

  void initialize(const std::string& id);
  /// The default placement, if ready; never asks for a load.
  bool Show();
  bool ShowRewardedAd(const std::string& zone);
  void Loadreward();

 private:
  bool Ready(const std::string& placement);
  AdapterLink link_;
  uint32_t listener_ = 0;
  bool resultPending_ = false;
};

class ApplovinInit {
 public:
  explicit ApplovinInit(const AdapterLink& link) : link_(link) {}
  ApplovinInit(const ApplovinInit&) = delete;
  ApplovinInit& operator=(const ApplovinInit&) = delete;

  void initialize(const std::string& id);
  /// Whether the library holds a preloaded interstitial (the controller asks this directly).
  bool HasPreloadedInterstitial();
  bool ShowInterstitial();

 private:
  AdapterLink link_;
};

class Vungle_Ads {
 public:
  explicit Vungle_Ads(const AdapterLink& link);
  ~Vungle_Ads();
  Vungle_Ads(const Vungle_Ads&) = delete;
  Vungle_Ads& operator=(const Vungle_Ads&) = delete;

  std::string appID;
  std::string placementID;
  std::string placementID1;
  std::string placementID2;
  bool adInited = false;

  void init(const std::string& id, const std::string& placementId);
  void loadVungle(const std::string& P);
  bool ShowVungle_intrst();

 private:
  bool Available(const std::string& placement);
  void Listen();
  AdapterLink link_;
  uint32_t listener_ = 0;
};

class VungleRewarded_Ads {
 public:
  explicit VungleRewarded_Ads(const AdapterLink& link);
  ~VungleRewarded_Ads();
  VungleRewarded_Ads(const VungleRewarded_Ads&) = delete;
  VungleRewarded_Ads& operator=(const VungleRewarded_Ads&) = delete;

  std::string appID;
  std::string placementID;
  /// The built-in rewarded placement, used in test mode.
  std::string placementID1;
  std::string placementID2;
  bool adInited = false;
  /// Whether init has run: from then on every finished ad of the library pays.
  bool started() const { return listener_ != 0; }

  void init(const std::string& id, const std::string& placementId);
  void loadVungle_Reward();
  bool ShowVungle_Reward();

 private:
  AdapterLink link_;
  uint32_t listener_ = 0;
};

}  // namespace tf::game
