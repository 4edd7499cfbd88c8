// The ad simulator's settings file: per-network entries override the defaults field by field,
// and anything malformed is logged and falls back rather than stopping the game.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "packages/adnet/ad_network_settings.h"
#include "tests/support/temp_dir.h"

namespace tf::adnet {
namespace {

// Three levels of precedence: the network's own entry, then the file's defaults, then the built-in
// values. Unity sets only fill and autoLoad, so its times and message must come from the file's
// defaults.
TEST(AdNetworkSettings, ANetworkEntryOverridesTheDefaultsFieldByField) {
  log::Capture logs;
  const AdNetworkSettings s = AdNetworkSettings::Parse(R"({
      "seed": 99,
      "defaults": {"fill": 0.5, "loadSeconds": 2, "adSeconds": 7, "failureMessage": "empty"},
      "networks": {"Unity": {"fill": 0.25, "autoLoad": true}}})", "test");
  EXPECT_EQ(s.seed, 99u);
  const NetworkBehaviour& unity = s.For("Unity");
  EXPECT_FLOAT_EQ(unity.fill, 0.25f);
  EXPECT_TRUE(unity.autoLoad);
  EXPECT_FLOAT_EQ(unity.loadSeconds, 2) << "not given for the network: the file's default";
  EXPECT_FLOAT_EQ(unity.adSeconds, 7);
  EXPECT_EQ(unity.failureMessage, "empty");
  const NetworkBehaviour& other = s.For("Vungle");
  EXPECT_FLOAT_EQ(other.fill, 0.5f) << "a network not listed uses the defaults";
  // Vungle has no entry and the defaults leave autoLoad out, so this is the built-in false;
  // Unity's true must not leak into other networks.
  EXPECT_FALSE(other.autoLoad);
  EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
}

TEST(AdNetworkSettings, MalformedValuesKeepTheirDefaultsWithALogLine) {
  struct Case {
    const char* json;
    // The dotted path of the offending value, which the log line has to contain so that someone
    // editing the file can find it.
    const char* mentioned;
  };
  // A default-constructed behaviour serves as the reference, so the test keeps holding when the
  // built-in numbers change.
  const NetworkBehaviour built;
  // The entries cover numbers out of range, values of the wrong type (1 does not count as a
  // Boolean) and a wrong container at each level of the file.
  const Case cases[] = {
      {R"({"defaults": {"fill": 1.5}})", "defaults.fill"},
      {R"({"defaults": {"fill": "all"}})", "defaults.fill"},
      {R"({"defaults": {"loadSeconds": -1}})", "defaults.loadSeconds"},
      {R"({"defaults": {"adSeconds": 100000}})", "defaults.adSeconds"},
      {R"({"defaults": {"autoLoad": 1}})", "defaults.autoLoad"},
      {R"({"networks": {"AdMob": {"testFill": -0.1}}})", "networks.AdMob.testFill"},
      {R"({"networks": {"AdMob": 3}})", "networks.AdMob"},
      {R"({"networks": []})", "networks"},
      {R"({"seed": -4})", "seed"},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case, made before Parse, so a line logged by an earlier case cannot
    // satisfy this one.
    log::Capture logs;
    const AdNetworkSettings s = AdNetworkSettings::Parse(c.json, "case");
    EXPECT_TRUE(logs.Contains(c.mentioned, LogLevel::Error)) << c.json;
    // AdMob serves both groups of cases: it is the network in the faulty entries, and it takes the
    // defaults where those are at fault.
    const NetworkBehaviour& b = s.For("AdMob");
    EXPECT_FLOAT_EQ(b.fill, built.fill) << c.json;
    EXPECT_FLOAT_EQ(b.testFill, built.testFill) << c.json;
    EXPECT_FLOAT_EQ(b.loadSeconds, built.loadSeconds) << c.json;
    EXPECT_FLOAT_EQ(b.adSeconds, built.adSeconds) << c.json;
    EXPECT_EQ(b.autoLoad, built.autoLoad) << c.json;
  }
}

TEST(AdNetworkSettings, AnUnreadableFileGivesTheBuiltInBehaviour) {
  test::TempDir dir;
  struct Case {
    const char* name;
    const char* contents;  // null: no file
  };
  // Three ways to have no usable settings: no file at all, JSON cut off in the middle, and valid
  // JSON whose top level is a list and not an object.
  for (const Case& c : {Case{"missing.json", nullptr}, Case{"broken.json", "{\"defaults\": "}, Case{"list.json", "[1, 2]"}}) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before Load opens it.
    if (c.contents) std::ofstream(dir / c.name) << c.contents;
    log::Capture logs;
    const AdNetworkSettings s = AdNetworkSettings::Load(dir / c.name);
    EXPECT_TRUE(logs.Contains("built-in behaviour", LogLevel::Error)) << c.name;
    EXPECT_EQ(s.seed, 1u);
    EXPECT_TRUE(s.networks.empty());
  }
}

}  // namespace
}  // namespace tf::adnet
