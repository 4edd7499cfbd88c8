/*
 * Imitates ad libraries with timers: ads load, fill or fail, show and close as the world's
 * unscaled time passes. Load, Show and the close and click calls change state at once but merely
 * queue what they have to report; Tick advances the timers, then delivers the queue to ad
 * callbacks or network listeners. An ad goes from Empty through Loading to Loaded, or back to
 * Empty if it does not fill, and a full-screen ad then passes through Showing. All networks share
 * the single full-screen slot onScreen_.
 */
#include "packages/adnet/ad_network_simulator.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"

namespace tf::adnet {

const char* AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::Banner: return "banner";
  }
  return "?";
}

// --- Ad ---------------------------------------------------------------------------------------

const std::string& Ad::networkName() const { return network_->name(); }

void Ad::Load() {
  if (disposed_) return;
  // A load asked for while the ad is on screen fetches the next one once it has gone.
  if (state_ == State::Showing) reloadWhenClosed_ = true;
  // Asking again while loading or loaded changes nothing, so it cannot draw a second fill result.
  if (state_ != State::Empty) return;
  network_->simulator_->StartLoad(*this);
}

bool Ad::Show() {
  if (disposed_) return false;
  // Banners do not take the full-screen slot. The wish to be shown is remembered, and Tick sends
  // the impression if the load finishes later.
  if (format_ == AdFormat::Banner) {
    wantShown_ = true;
    // One impression per load: hiding and showing the same banner again adds none.
    if (state_ == State::Loaded && !impressionSent_) {
      impressionSent_ = true;
      network_->simulator_->Queue(AdNetworkSimulator::EventKind::Impression, *this);
    }
    return state_ == State::Loaded;
  }
  AdNetworkSimulator& sim = *network_->simulator_;
  // Refused while an ad of any network holds the screen.
  if (state_ != State::Loaded || sim.onScreen_) return false;
  state_ = State::Showing;
  // A share of its own keeps the ad alive on screen even after it is disposed and dropped from its
  // network's list.
  sim.onScreen_ = sim.Share(*this);
  const float seconds = network_->behaviour().adSeconds;
  sim.onScreenInfo_ = OnScreenAd{network_->name(), format_, unitId_, seconds, seconds};
  sim.paid_ = false;
  sim.Queue(AdNetworkSimulator::EventKind::Opening, *this);
  sim.Queue(AdNetworkSimulator::EventKind::Impression, *this);
  sim.QueueNetwork(AdNetworkSimulator::EventKind::AdStarted, *network_, unitId_);
  return true;
}

void Ad::Hide() {
  if (format_ == AdFormat::Banner) wantShown_ = false;
}

void Ad::Dispose() {
  if (disposed_) return;
  // An ad on screen stays there until it is closed; it only stops reporting.
  disposed_ = true;
  callbacks = {};
  // Emptying the state abandons a load under way. The object itself stays in the network's list
  // until a Tick sweeps it out, after which references to it no longer hold unless someone still
  // has a share.
  if (state_ != State::Showing) state_ = State::Empty;
}

// --- AdNetwork ----------------------------------------------------------------------------------

const NetworkBehaviour& AdNetwork::behaviour() const { return simulator_->settings().For(name_); }

// May be called again on a running library: the start timer begins anew and a second report
// follows. Automatic loads begin here at once, without waiting for that report.
void AdNetwork::Initialize(std::string appId, bool testMode) {
  appId_ = std::move(appId);
  testMode_ = testMode;
  started_ = true;
  ++starts_;
  initLeft_ = behaviour().initSeconds;
  // The library's start is reported once per start, even when it was running already.
  initialized_ = false;
  if (behaviour().autoLoad)
    for (const auto& ad : ads_)
      if (ad->placement_) ad->Load();
}

// Makes a new ad each time, even for a unit id already in use, and FindPlacement does not find it.
// The ad lives on the heap, so the reference survives growth of the list.
Ad& AdNetwork::CreateAd(AdFormat format, std::string unitId) {
  ads_.push_back(std::shared_ptr<Ad>(new Ad(*this, format, std::move(unitId), false)));
  return *ads_.back();
}

Ad* AdNetwork::FindPlacement(std::string_view placement) {
  for (const auto& ad : ads_)
    if (ad->placement_ && ad->unitId_ == placement) return ad.get();
  return nullptr;
}

// The format counts only when the placement is first named; later calls return the existing ad
// whatever they pass.
Ad& AdNetwork::Placement(std::string_view placement, AdFormat format) {
  if (Ad* found = FindPlacement(placement)) return *found;
  ads_.push_back(std::shared_ptr<Ad>(new Ad(*this, format, std::string(placement), true)));
  Ad& ad = *ads_.back();
  if (started_ && behaviour().autoLoad) ad.Load();
  return ad;
}

AdNetwork::ListenerId AdNetwork::AddListener(NetworkListener listener) {
  // Ids count upwards and are not reused by removal, which lets Deliver look a listener up by id.
  const ListenerId id = nextListener_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void AdNetwork::SetMetaData(const std::string& category, const std::string& key, std::string value) {
  metaData_[category + "." + key] = std::move(value);
}

std::string AdNetwork::MetaData(const std::string& category, const std::string& key) const {
  auto it = metaData_.find(category + "." + key);
  return it == metaData_.end() ? std::string() : it->second;
}

void AdNetwork::RemoveListener(ListenerId id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

// --- AdNetworkSimulator ---------------------------------------------------------------------

AdNetworkSimulator& AdNetworkSimulator::Of(World& world) {
  if (AdNetworkSimulator* s = world.GetSystem<AdNetworkSimulator>()) return *s;
  return world.AddSystem<AdNetworkSimulator>();
}

AdNetworkSimulator::~AdNetworkSimulator() = default;

// Unscaled time keeps ads running while the game's own time is slowed or stopped.
void AdNetworkSimulator::BeforeUpdate(World& world) { Tick(world.time().unscaledDeltaTime()); }

void AdNetworkSimulator::UseSettingsFile(std::filesystem::path path) {
  settingsPath_ = std::move(path);
  // The new file is read on the next call of settings().
  settings_.reset();
}

void AdNetworkSimulator::UseSettings(AdNetworkSettings settings) {
  // Restarts the sequence of fill draws, even when the seed is the same as before.
  fillRandom_.Seed(settings.seed);
  settings_ = std::move(settings);
}

const AdNetworkSettings& AdNetworkSimulator::settings() {
  // Read on first use. A failed read yields the defaults, which are then kept without trying the
  // file again.
  if (!settings_) {
    const std::filesystem::path path =
        settingsPath_ ? *settingsPath_ : DefaultContentRoot() / std::string(kSettingsFileName);
    UseSettings(AdNetworkSettings::Load(path));
  }
  return *settings_;
}

AdNetwork& AdNetworkSimulator::Network(std::string_view name) {
  for (const auto& n : networks_)
    if (n->name() == name) return *n;
  // Held by pointer, so references handed out earlier stay valid as more networks are added.
  networks_.push_back(std::unique_ptr<AdNetwork>(new AdNetwork(*this, std::string(name))));
  return *networks_.back();
}

std::shared_ptr<Ad> AdNetworkSimulator::Share(Ad& ad) {
  for (const auto& a : ad.network_->ads_)
    if (a.get() == &ad) return a;
  return nullptr;  // unreachable: every ad is made by its network
}

void AdNetworkSimulator::Queue(EventKind kind, Ad& ad, std::string text, bool flag) {
  Queue(kind, Share(ad), std::move(text), flag);
}

void AdNetworkSimulator::Queue(EventKind kind, std::shared_ptr<Ad> ad, std::string text, bool flag) {
  // Taken out before the ad is moved into the event.
  AdNetwork* network = ad->network_;
  pending_.push_back(Event{kind, network, std::move(ad), std::move(text), flag});
}

void AdNetworkSimulator::QueueNetwork(EventKind kind, AdNetwork& network, std::string placement, bool flag) {
  // The null ad is what tells Deliver to address the network's listeners.
  pending_.push_back(Event{kind, &network, nullptr, std::move(placement), flag});
}

bool AdNetworkSimulator::DrawFill(const NetworkBehaviour& b, bool testMode) {
  const float share = testMode ? b.testFill : b.fill;
  // Shares of 0 and 1 use up no random number, so such networks do not shift the draws of others.
  // A share of 0.9 fills when the draw is below 0.9.
  if (share >= 1) return true;
  if (share <= 0) return false;
  return fillRandom_.Value() < share;
}

void AdNetworkSimulator::StartLoad(Ad& ad) {
  const NetworkBehaviour& b = ad.network_->behaviour();
  ad.state_ = Ad::State::Loading;
  ad.loadLeft_ = b.loadSeconds;
  // Drawn when the load starts, so the outcome follows the order of requests, not of frames.
  ad.willFill_ = DrawFill(b, ad.network_->testMode_);
  ad.impressionSent_ = false;
  ++ad.loadsStarted_;
  ++ad.network_->loadsStarted_;
}

void AdNetworkSimulator::EndOnScreen(bool watched) {
  // Frees the slot first; the local share keeps the ad alive to the end of the function.
  std::shared_ptr<Ad> ad = std::move(onScreen_);
  onScreen_.reset();
  if (!ad) return;
  // Must precede the Load below, which on a showing ad would only note the wish to reload.
  ad->state_ = Ad::State::Empty;
  QueueNetwork(EventKind::AdFinished, *ad->network_, ad->unitId_, watched);
  // A library that loads by itself fetches the placement's next ad once this one has gone.
  const bool reload = !ad->disposed_ && (ad->reloadWhenClosed_ || (ad->placement_ && ad->network_->behaviour().autoLoad));
  ad->reloadWhenClosed_ = false;
  if (reload) ad->Load();
  // Passes the share itself, because a disposed ad may already be gone from the list that Share
  // searches. Closed still arrives before the reload's Loaded, which a later Tick has to queue.
  Queue(EventKind::Closed, std::move(ad));
}

bool AdNetworkSimulator::CloseOnScreenAd() {
  if (!onScreen_) return false;
  // Closing early reports the ad as not watched, and no reward follows.
  EndOnScreen(onScreenInfo_.watched());
  return true;
}

bool AdNetworkSimulator::ClickOnScreenAd() {
  if (!onScreen_) return false;
  // A click leaves the ad on screen and its time running.
  Queue(EventKind::Clicked, onScreen_);
  Queue(EventKind::LeftApplication, onScreen_);
  return true;
}

int AdNetworkSimulator::VisibleBanners() const {
  int n = 0;
  for (const auto& network : networks_)
    for (const auto& ad : network->ads_)
      if (!ad->disposed_ && ad->IsVisible()) ++n;
  return n;
}

void AdNetworkSimulator::Tick(float seconds) {
  // Negative and NaN steps count as zero; queued events are still delivered.
  if (!(seconds >= 0)) seconds = 0;
  for (const auto& network : networks_) {
    if (network->started_ && !network->initialized_) {
      network->initLeft_ -= seconds;
      if (network->initLeft_ <= 0) {
        network->initialized_ = true;
        QueueNetwork(EventKind::Initialised, *network);
      }
    }
    // No callback runs inside this loop, so the list cannot change while it is walked.
    for (const std::shared_ptr<Ad>& ad : network->ads_) {
      if (ad->disposed_ || ad->state_ != Ad::State::Loading) continue;
      // A load of 1 second with ticks of 0.25 ends on the fourth.
      ad->loadLeft_ -= seconds;
      if (ad->loadLeft_ > 0) continue;
      if (ad->willFill_) {
        ad->state_ = Ad::State::Loaded;
        Queue(EventKind::Loaded, ad);
        if (ad->placement_) QueueNetwork(EventKind::AdPlayable, *network, ad->unitId_, true);
        // The banner was asked for before it had loaded; marking the impression here stops a later
        // Show from sending it twice.
        if (ad->format_ == AdFormat::Banner && ad->wantShown_) {
          ad->impressionSent_ = true;
          Queue(EventKind::Impression, ad);
        }
      } else {
        ad->state_ = Ad::State::Empty;
        Queue(EventKind::FailedToLoad, ad, network->behaviour().failureMessage);
      }
    }
  }
  if (onScreen_) {
    const bool wasWatched = onScreenInfo_.watched();
    onScreenInfo_.secondsLeft = std::max(0.0f, onScreenInfo_.secondsLeft - seconds);
    // Pays on the tick in which the ad turns from unwatched to watched, and paid_ keeps it to one
    // reward per showing.
    if (!wasWatched && onScreenInfo_.watched() && !paid_) {
      paid_ = true;
      if (onScreen_->format_ == AdFormat::Rewarded) {
        Queue(EventKind::Rewarded, onScreen_);
        Queue(EventKind::Completed, onScreen_);
      }
    }
    // Comes after the reward is queued, so handlers hear Rewarded and Completed before Closed.
    if (onScreenInfo_.watched() && closesFinishedAds_) EndOnScreen(true);
  }

  // Callbacks raised while these are delivered wait for the next tick.
  delivering_.swap(pending_);
  // Handlers that call Load or Show add to pending_, never to the list being walked.
  for (const Event& e : delivering_) Deliver(e);
  // Releases the events' shares, so the sweep below can free disposed ads.
  delivering_.clear();

  // Disposed ads go once no event still names them (each event holds its own share).
  for (const auto& network : networks_)
    std::erase_if(network->ads_, [](const std::shared_ptr<Ad>& ad) { return ad->disposed_; });
}

void AdNetworkSimulator::Deliver(const Event& e) {
  auto call = [](const auto& fn, auto&&... args) {
    if (fn) {
      auto copy = fn;  // the handler may replace itself
      copy(args...);
    }
  };
  if (e.ad) {
    // Checked at delivery, so an ad disposed by one handler gets none of its remaining events.
    if (e.ad->disposed_) return;
    const AdCallbacks& c = e.ad->callbacks;
    switch (e.kind) {
      case EventKind::Loaded: call(c.loaded); break;
      case EventKind::FailedToLoad: call(c.failedToLoad, e.text); break;
      case EventKind::Opening: call(c.opening); break;
      case EventKind::Impression: call(c.impression); break;
      case EventKind::Clicked: call(c.clicked); break;
      case EventKind::Closed: call(c.closed); break;
      case EventKind::LeftApplication: call(c.leftApplication); break;
      case EventKind::Rewarded: call(c.rewarded); break;
      case EventKind::Completed: call(c.completed); break;
      default: break;
    }
    return;
  }
  // Listeners may add or remove listeners: walk the ids taken now and look each one up.
  AdNetwork& n = *e.network;
  std::vector<AdNetwork::ListenerId> ids;
  ids.reserve(n.listeners_.size());
  for (const auto& l : n.listeners_) ids.push_back(l.first);
  for (AdNetwork::ListenerId id : ids) {
    auto it = std::find_if(n.listeners_.begin(), n.listeners_.end(), [id](const auto& l) { return l.first == id; });
    // Removed by an earlier listener during this same event. One added meanwhile is not among the
    // ids and first hears the next event.
    if (it == n.listeners_.end()) continue;
    // A copy, because the call may change listeners_ and leave the iterator dangling.
    const NetworkListener listener = it->second;
    switch (e.kind) {
      case EventKind::Initialised: call(listener.initialised); break;
      case EventKind::AdStarted: call(listener.adStarted, e.text); break;
      case EventKind::AdFinished: call(listener.adFinished, e.text, e.flag); break;
      case EventKind::AdPlayable: call(listener.adPlayable, e.text, e.flag); break;
      default: break;
    }
  }
}

}  // namespace tf::adnet
