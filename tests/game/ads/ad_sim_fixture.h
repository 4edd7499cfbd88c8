#pragma once
// A world with a settings store in a temporary folder and the ad simulator set to quick,
// predictable networks (every load fills after half a second unless a test says otherwise; an
// ad plays two seconds), for tests of the mediation controller and its adapters.

#include <map>
#include <string>
#include <vector>

#include "engine/platform/data_folder.h"
#include "engine/platform/settings_store.h"
#include "game/ads/ads_sequence.h"
#include "game/ads/rewarded_event.h"
#include "packages/adnet/ad_network_simulator.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace tf::game::test {

class AdSimFixture : public tf::test::WorldFixture {
 public:
  static constexpr float kLoadSeconds = 0.5f;
  static constexpr float kAdSeconds = 2;

  AdSimFixture() {
    store.Open(dir / "settings.db");
    folder.path = dir.Path();
    world().SetService(&store);
    world().SetService(&folder);
    UseNetworks({});
    RewardedVideoEvent::Of(world()).Subscribe([this] { ++rewards; });
  }
  ~AdSimFixture() override {
    world_.reset();  // before the store its objects point at
    scenes_.reset();
  }

  /// Every network fills and loads quickly; `fills` overrides the fill of the networks named.
  void UseNetworks(const std::map<std::string, float>& fills) {
    adnet::AdNetworkSettings s;
    s.seed = 3;
    s.defaults.loadSeconds = kLoadSeconds;
    s.defaults.initSeconds = 0.25f;
    s.defaults.adSeconds = kAdSeconds;
    s.defaults.failureMessage = "No fill";
    for (const auto& [name, fill] : fills) {
      adnet::NetworkBehaviour b = s.defaults;
      b.fill = fill;
      s.networks[name] = b;
    }
    adnet::NetworkBehaviour unity = s.networks.count("Unity") ? s.networks["Unity"] : s.defaults;
    unity.autoLoad = true;  // as the video network's library does
    s.networks["Unity"] = unity;
    sim().UseSettings(s);
  }

  adnet::AdNetworkSimulator& sim() { return adnet::AdNetworkSimulator::Of(world()); }
  /// The network on screen ("" when none).
  std::string OnScreen() { return sim().onScreen() ? sim().onScreen()->network : std::string(); }

  /// A fresh world for the next case of a table, with the same services and networks.
  void NextCase() {
    ResetWorld();
    world().SetService(&store);
    world().SetService(&folder);
    UseNetworks({});
    rewards = 0;
    RewardedVideoEvent::Of(world()).Subscribe([this] { ++rewards; });
  }

  /// A started controller.
  AdsSequence* MakeController(const std::string& name = "Ads") {
    auto* ads = Make(name)->AddComponent<AdsSequence>();
    Step();
    return ads;
  }

  /// A list of twenty identifiers with the given positions filled.
  static std::vector<std::string> Ids(const std::map<int, std::string>& filled) {
    std::vector<std::string> ids(20);
    for (const auto& [position, id] : filled) ids[static_cast<size_t>(position)] = id;
    return ids;
  }

  /// The adapters started, in order, from the controller's start lines.
  std::vector<std::string> StartedAdapters() const {
    const std::string prefix = "ads: starting ";
    std::vector<std::string> out;
    for (const LogLine& line : logs.Lines())
      if (line.text.rfind(prefix, 0) == 0) {
        const size_t end = line.text.find(' ', prefix.size());
        out.push_back(line.text.substr(prefix.size(), end - prefix.size()));
      }
    return out;
  }

  /// How many log lines are exactly `text`.
  int LinesEqualTo(const std::string& text) const {
    int n = 0;
    for (const LogLine& line : logs.Lines()) n += line.text == text ? 1 : 0;
    return n;
  }

  tf::test::TempDir dir;
  SettingsStore store;
  DataFolder folder;
  int rewards = 0;
};

}  // namespace tf::game::test
