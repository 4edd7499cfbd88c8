#pragma once
// A world for the ad components: a settings store and a data folder in a temporary folder, a web
// client whose answers the test sets, and the mediation controller that records its set-up.

#include <filesystem>
#include <string>

#include "engine/platform/data_folder.h"
#include "engine/platform/settings_store.h"
#include "engine/platform/web_client.h"
#include "game/shell/settings_keys.h"
#include "tests/support/fake_ad_mediation.h"
#include "tests/support/fake_web_client.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace tf::game::test {

class AdsFixture : public tf::test::WorldFixture {
 public:
  AdsFixture() { Install(); }
  ~AdsFixture() override {
    world_.reset();  // before the services it points at
    scenes_.reset();
  }
  /// A fresh world for the next case of a table: fresh settings, data folder and web client.
  void Reset() {
    ResetWorld();
    ++run_;
    web = tf::test::FakeWebClient{};
    Install();
  }
  tf::test::FakeAdMediation* Controller() { return Make("Ads")->AddComponent<tf::test::FakeAdMediation>(); }
  /// Delivers the pending requests and runs the frame in which their waiting routines go on.
  void Deliver() {
    web.DeliverAll();
    Step(2);
  }

  tf::test::TempDir dir;
  SettingsStore settings;
  DataFolder folder;
  tf::test::FakeWebClient web;

 private:
  void Install() {
    const std::string run = std::to_string(run_);
    settings.Open(dir / ("settings" + run + ".db"));
    folder.path = dir / ("data" + run);
    std::filesystem::create_directories(folder.path);
    world().SetService(&settings);
    world().SetService(&folder);
    world().SetService<platform::WebClient>(&web);
  }
  int run_ = 0;
};

}  // namespace tf::game::test
