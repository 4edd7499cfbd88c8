#pragma once
// How each simulated ad network behaves: the share of loads that fill, how long a load and the
// library's start take, the message of a load that does not fill and how long a full-screen ad
// plays. Read from a JSON file (content/adnet.json ships the defaults; tests pass their own):
//
//   { "seed": 7,
//     "defaults": { "fill": 1, "testFill": 1, "loadSeconds": 1, "initSeconds": 0.5,
//                   "failureMessage": "No fill", "adSeconds": 5, "autoLoad": false },
//     "networks": { "AdMob": { "fill": 0.9 }, ... } }
//
// A network's entry overrides the defaults field by field; a network not listed uses them.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace tf::adnet {

struct NetworkBehaviour {
  /// Share of loads that fill (0 none, 1 all).
  float fill = 1;
  /// Share with the library in test mode (test ads fill nearly always).
  float testFill = 1;
  /// Seconds from a load request to its loaded or failed callback.
  float loadSeconds = 1;
  /// Seconds from starting the library to its initialised callback.
  float initSeconds = 0.5f;
  /// What a failed load reports.
  std::string failureMessage = "No fill";
  /// Seconds a full-screen ad plays before it has been watched to its end.
  float adSeconds = 5;
  /// Whether the library loads its placements by itself: at start, when one is first named after
  /// the start, and again after each shown ad closes.
  bool autoLoad = false;
};

struct AdNetworkSettings {
  /// Seeds the draws that decide fill, so a settings file gives the same run every time.
  uint64_t seed = 1;
  NetworkBehaviour defaults;
  std::map<std::string, NetworkBehaviour, std::less<>> networks;

  /// The behaviour of `network` (the defaults when it is not listed).
  const NetworkBehaviour& For(std::string_view network) const;

  /// Parses the JSON text of a settings file. Anything malformed is logged with `source` and
  /// falls back: a bad field keeps its default, an unreadable document gives all defaults.
  static AdNetworkSettings Parse(std::string_view text, std::string_view source);
  /// Reads and parses a file; a missing or unreadable one is logged and gives all defaults.
  static AdNetworkSettings Load(const std::filesystem::path& path);
};

}  // namespace tf::adnet
