#pragma once
// A local stand-in for the ad networks' client libraries. Each network (by name: "AdMob",
// "Facebook", "Unity", "AppLovin", "Vungle") is started with an application id and a test-mode
// switch; it makes ad objects for unit ids (CreateAd) or keeps one ad per placement (Placement);
// ads load with the latency and fill of the network's behaviour (ad_network_settings.h), show
// full screen one at a time, and report through callbacks. Nothing runs on another thread: the
// world's frames tick the simulator (it is an engine system) and every callback is delivered from
// that tick, on the main loop, never from inside the call that caused it.
//
// A full-screen ad on screen plays for its network's adSeconds. A rewarded ad pays (rewarded,
// then completed) only once it has played to its end; closing it earlier pays nothing. Headless
// runs close an ad by themselves when it has played; a windowed run waits for the close button
// (SetClosesFinishedAds(false)), which the game draws over everything.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/system.h"
#include "packages/adnet/ad_network_settings.h"

namespace tf {
class World;
}  // namespace tf

namespace tf::adnet {

enum class AdFormat { Interstitial, Rewarded, Banner };
const char* AdFormatName(AdFormat format);

/// What an ad object reports. Unset handlers are skipped.
struct AdCallbacks {
  std::function<void()> loaded;
  std::function<void(const std::string& message)> failedToLoad;
  std::function<void()> opening;
  std::function<void()> impression;
  std::function<void()> clicked;
  std::function<void()> closed;
  std::function<void()> leftApplication;
  /// A rewarded ad played to its end: the reward is earned.
  std::function<void()> rewarded;
  /// A rewarded ad played to its end (after `rewarded`).
  std::function<void()> completed;
};

/// What a network reports for every one of its ads, by placement (libraries that speak in
/// placements report this way). Unset handlers are skipped.
struct NetworkListener {
  std::function<void()> initialised;
  std::function<void(const std::string& placement)> adStarted;
  /// Any full-screen ad of the network left the screen; `watchedToEnd` says whether it had played.
  std::function<void(const std::string& placement, bool watchedToEnd)> adFinished;
  std::function<void(const std::string& placement, bool playable)> adPlayable;
};

class AdNetwork;
class AdNetworkSimulator;

/// One ad: made by AdNetwork::CreateAd (the caller disposes it) or kept by the network for a
/// placement. Set `callbacks` before loading.
class Ad {
 public:
  AdCallbacks callbacks;

  AdFormat format() const { return format_; }
  const std::string& unitId() const { return unitId_; }
  const std::string& networkName() const;
  /// The unit id the next load asks for (a shared object loaded for another unit).
  void SetUnitId(std::string unitId) { unitId_ = std::move(unitId); }

  /// Starts a load; nothing while one is under way, an ad is loaded, or it is on screen.
  void Load();
  bool IsLoading() const { return state_ == State::Loading; }
  /// A loaded ad that has not been shown yet.
  bool IsLoaded() const { return state_ == State::Loaded; }
  /// Full-screen formats: puts the loaded ad on screen and returns true; false when it is not
  /// loaded or another ad is on screen. Banners: shows it now or once it has loaded.
  bool Show();
  /// Banners: takes it off the screen until shown again.
  void Hide();
  /// Banners: loaded and shown.
  bool IsVisible() const { return format_ == AdFormat::Banner && state_ == State::Loaded && wantShown_; }
  /// On screen as a full-screen ad.
  bool IsShowing() const { return state_ == State::Showing; }
  /// No more callbacks; the network lets go of it. A disposed ad on screen stays there until it
  /// is closed (the ad's own screen outlives the object that asked for it).
  void Dispose();
  bool disposed() const { return disposed_; }
  /// Loads this ad started (test probe for "asked to load").
  int loadsStarted() const { return loadsStarted_; }

 private:
  friend class AdNetwork;
  friend class AdNetworkSimulator;
  enum class State { Empty, Loading, Loaded, Showing };
  Ad(AdNetwork& network, AdFormat format, std::string unitId, bool placement)
      : network_(&network), format_(format), unitId_(std::move(unitId)), placement_(placement) {}

  AdNetwork* network_;
  AdFormat format_;
  std::string unitId_;
  bool placement_;
  State state_ = State::Empty;
  float loadLeft_ = 0;
  bool willFill_ = false;
  bool wantShown_ = true;
  bool impressionSent_ = false;
  bool disposed_ = false;
  bool reloadWhenClosed_ = false;
  int loadsStarted_ = 0;
};

/// One network's client library.
class AdNetwork {
 public:
  using ListenerId = uint32_t;

  const std::string& name() const { return name_; }
  /// Starts the library (again): `initialised` reaches the listeners after its initSeconds.
  void Initialize(std::string appId, bool testMode);
  bool initialized() const { return initialized_; }
  bool started() const { return started_; }
  bool testMode() const { return testMode_; }
  const std::string& appId() const { return appId_; }
  /// How often Initialize was called.
  int starts() const { return starts_; }

  /// A new ad object for a unit id, held until it is disposed.
  Ad& CreateAd(AdFormat format, std::string unitId);
  /// The library's ad for a placement, made on first use (an auto-loading library that has been
  /// started begins loading it then).
  Ad& Placement(std::string_view placement, AdFormat format = AdFormat::Interstitial);
  /// The placement's ad if it has been named before, else null.
  Ad* FindPlacement(std::string_view placement);

  /// Consent and other flags the game hands the library ("gdpr", "consent" -> "true").
  void SetMetaData(const std::string& category, const std::string& key, std::string value);
  std::string MetaData(const std::string& category, const std::string& key) const;

  ListenerId AddListener(NetworkListener listener);
  void RemoveListener(ListenerId id);

  /// Loads started by this network's ads.
  int loadsStarted() const { return loadsStarted_; }
  const NetworkBehaviour& behaviour() const;

 private:
  friend class Ad;
  friend class AdNetworkSimulator;
  AdNetwork(AdNetworkSimulator& simulator, std::string name) : simulator_(&simulator), name_(std::move(name)) {}

  AdNetworkSimulator* simulator_;
  std::string name_;
  std::string appId_;
  bool testMode_ = false;
  bool started_ = false;
  bool initialized_ = false;
  float initLeft_ = 0;
  int starts_ = 0;
  int loadsStarted_ = 0;
  std::vector<std::shared_ptr<Ad>> ads_;
  std::vector<std::pair<ListenerId, NetworkListener>> listeners_;
  std::map<std::string, std::string> metaData_;
  ListenerId nextListener_ = 1;
};

/// The full-screen ad on screen, as the game draws it.
struct OnScreenAd {
  std::string network;
  AdFormat format = AdFormat::Interstitial;
  std::string unitId;
  float duration = 0;
  float secondsLeft = 0;
  /// Played to its end (a rewarded one has paid).
  bool watched() const { return secondsLeft <= 0; }
};

class AdNetworkSimulator : public EngineSystem {
 public:
  /// The settings file's name in the content folder.
  static constexpr std::string_view kSettingsFileName = "adnet.json";

  /// The world's simulator, added on first use.
  static AdNetworkSimulator& Of(World& world);

  AdNetworkSimulator() = default;
  ~AdNetworkSimulator() override;
  AdNetworkSimulator(const AdNetworkSimulator&) = delete;
  AdNetworkSimulator& operator=(const AdNetworkSimulator&) = delete;

  /// After the UI has taken this frame's clicks, so a close press ends the ad in the same frame.
  int Order() const override { return -40; }
  /// Ads play on unscaled time: a paused game does not hold an ad on screen.
  void BeforeUpdate(World& world) override;

  /// Where the behaviour is read from on first use (default: the content folder's adnet.json).
  void UseSettingsFile(std::filesystem::path path);
  /// Uses these settings from now on (and reseeds the fill draws).
  void UseSettings(AdNetworkSettings settings);
  const AdNetworkSettings& settings();

  /// The network's library, made on first use.
  AdNetwork& Network(std::string_view name);

  /// Advances loads, starts and the ad on screen by `seconds`, then delivers the callbacks due.
  void Tick(float seconds);

  /// The full-screen ad on screen, or null.
  const OnScreenAd* onScreen() const { return onScreen_ ? &onScreenInfo_ : nullptr; }
  /// The close button: the ad leaves the screen (paying nothing unless it had played to its end).
  bool CloseOnScreenAd();
  /// A press on the ad itself: clicked, then left application.
  bool ClickOnScreenAd();
  /// Whether a played ad leaves the screen by itself (headless) or waits for the close button.
  void SetClosesFinishedAds(bool on) { closesFinishedAds_ = on; }
  bool closesFinishedAds() const { return closesFinishedAds_; }
  /// Banners loaded and shown, over every network.
  int VisibleBanners() const;

 private:
  friend class Ad;
  friend class AdNetwork;
  enum class EventKind {
    Loaded, FailedToLoad, Opening, Impression, Clicked, Closed, LeftApplication, Rewarded, Completed,
    Initialised, AdStarted, AdFinished, AdPlayable
  };
  struct Event {
    EventKind kind;
    AdNetwork* network;
    std::shared_ptr<Ad> ad;  // keeps a disposed ad's memory until its events are dropped
    std::string text;
    bool flag = false;
  };

  std::shared_ptr<Ad> Share(Ad& ad);
  void Queue(EventKind kind, Ad& ad, std::string text = {}, bool flag = false);
  void Queue(EventKind kind, std::shared_ptr<Ad> ad, std::string text = {}, bool flag = false);
  void QueueNetwork(EventKind kind, AdNetwork& network, std::string placement = {}, bool flag = false);
  void Deliver(const Event& e);
  void StartLoad(Ad& ad);
  void EndOnScreen(bool watched);
  bool DrawFill(const NetworkBehaviour& b, bool testMode);
  static std::string PlacementOf(const Ad& ad) { return ad.unitId(); }

  std::optional<std::filesystem::path> settingsPath_;
  std::optional<AdNetworkSettings> settings_;
  Random fillRandom_{1};
  std::vector<std::unique_ptr<AdNetwork>> networks_;
  std::vector<Event> pending_;
  std::vector<Event> delivering_;
  std::shared_ptr<Ad> onScreen_;
  OnScreenAd onScreenInfo_;
  bool closesFinishedAds_ = true;
  bool paid_ = false;
};

}  // namespace tf::adnet
