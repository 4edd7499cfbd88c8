/*
 * Turns a JSON settings file into per-network behaviour. Load fetches the bytes and Parse reads
 * the shared defaults first, then lets each listed network start from a copy of them. The helpers
 * overwrite a value only when its key is present and valid, so whatever was there before is the
 * fallback. Problems are logged rather than returned, and callers get a filled-in result either
 * way.
 */
#include "packages/adnet/ad_network_settings.h"

#include <cmath>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"

namespace tf::adnet {

namespace {

using nlohmann::json;

// A settings file holds a handful of networks; anything larger is not one.
constexpr std::size_t kMaxSettingsBytes = 64 * 1024;
// Longer than any ad a network plays; keeps a typo from holding the screen for hours.
constexpr float kLongestSeconds = 600;

void Complain(std::string_view source, const std::string& where, std::string_view why) {
  log::Error("ad network settings " + std::string(source) + ": " + where + " " + std::string(why) + "; the default is kept");
}

// `out` comes in holding the fallback. An absent key is silent, a wrong one is logged, and both
// leave it untouched.
void ReadShare(const json& o, const char* key, float& out, std::string_view source, const std::string& where) {
  if (!o.contains(key)) return;
  const json& v = o[key];
  // The type is tested first because get<double> throws on a value that is not a number.
  if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= 1)) {
    Complain(source, where + "." + key, "is not a share from 0 to 1");
    return;
  }
  out = v.get<float>();
}

void ReadSeconds(const json& o, const char* key, float& out, std::string_view source, const std::string& where) {
  if (!o.contains(key)) return;
  const json& v = o[key];
  if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= kLongestSeconds)) {
    Complain(source, where + "." + key, "is not a number of seconds from 0 to 600");
    return;
  }
  out = v.get<float>();
}

// `b` is a copy that serves as both fallback and result: the built-in values for "defaults", the
// file's defaults for a network.
NetworkBehaviour ReadBehaviour(const json& o, NetworkBehaviour b, std::string_view source, const std::string& where) {
  if (!o.is_object()) {
    Complain(source, where, "is not an object");
    return b;
  }
  ReadShare(o, "fill", b.fill, source, where);
  ReadShare(o, "testFill", b.testFill, source, where);
  ReadSeconds(o, "loadSeconds", b.loadSeconds, source, where);
  ReadSeconds(o, "initSeconds", b.initSeconds, source, where);
  ReadSeconds(o, "adSeconds", b.adSeconds, source, where);
  if (o.contains("failureMessage")) {
    if (o["failureMessage"].is_string()) b.failureMessage = o["failureMessage"].get<std::string>();
    else Complain(source, where + ".failureMessage", "is not a text");
  }
  if (o.contains("autoLoad")) {
    if (o["autoLoad"].is_boolean()) b.autoLoad = o["autoLoad"].get<bool>();
    else Complain(source, where + ".autoLoad", "is not true or false");
  }
  return b;
}

}  // namespace

const NetworkBehaviour& AdNetworkSettings::For(std::string_view network) const {
  // The map's transparent comparator allows a lookup by string_view without building a string.
  auto it = networks.find(network);
  return it == networks.end() ? defaults : it->second;
}

AdNetworkSettings AdNetworkSettings::Parse(std::string_view text, std::string_view source) {
  AdNetworkSettings s;
  // With exceptions turned off, a syntax error comes back as a discarded value.
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    log::Error("ad network settings " + std::string(source) + " is not a JSON object; every network uses the built-in behaviour");
    return s;
  }
  if (doc.contains("seed")) {
    // Accepts 7 but neither -1 nor 7.0.
    if (doc["seed"].is_number_unsigned()) s.seed = doc["seed"].get<uint64_t>();
    else Complain(source, "seed", "is not a whole number of 0 or more");
  }
  // Has to come before the networks, which copy it: a default fill of 0.5 also holds for a network
  // that sets just adSeconds.
  if (doc.contains("defaults")) s.defaults = ReadBehaviour(doc["defaults"], s.defaults, source, "defaults");
  if (doc.contains("networks")) {
    if (!doc["networks"].is_object()) {
      Complain(source, "networks", "is not an object");
    } else {
      for (const auto& [name, entry] : doc["networks"].items())
        s.networks[name] = ReadBehaviour(entry, s.defaults, source, "networks." + name);
    }
  }
  return s;
}

AdNetworkSettings AdNetworkSettings::Load(const std::filesystem::path& path) {
  std::string error;
  // A file over the size limit is not meant to reach the parser.
  const std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(path, &error, kMaxSettingsBytes);
  if (!bytes) {
    log::Error("ad network settings " + path.string() + " cannot be read (" + error +
               "); every network uses the built-in behaviour");
    return {};
  }
  // The bytes carry no terminating zero, so the length goes along. The view need only last for the
  // call, as the result holds its own strings.
  return Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path.string());
}

}  // namespace tf::adnet
