// The game's side of the upload: the privacy panel's agreement releases what was logged before,
// a withdrawal (the setting or the operation) stops uploads and empties the queue, no endpoint
// means no post, uploads go on in a paused game, and the dump's listing.

#include "game/analytics/analytics_upload.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/settings_store.h"
#include "game/analytics/fb_analytics.h"
#include "game/shell/main_menu.h"
#include "game/shell/settings_keys.h"
#include "packages/analytics/analytics_client.h"
#include "tests/support/fake_web_client.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace tf::game::test {
namespace {

constexpr const char* kEndpoint = "https://collect.example.com/events";

// Timing the tests can count on: with no jitter the retry waits are exactly 2, 4 and then 8
// seconds, where they stay.
analytics::UploadSettings Exact() {
  analytics::UploadSettings s;
  s.batchSize = 10;
  s.firstRetrySeconds = 2;
  s.longestRetrySeconds = 8;
  s.jitter = 0;
  s.idleCheckSeconds = 1;
  return s;
}

class AnalyticsUpload : public tf::test::WorldFixture {
 public:
  AnalyticsUpload() : uploader(queue, Exact(), 5) {
    settings.Open(dir / "settings.db");
    client.SetUploadQueue(&queue);
    // A fixed clock, so the time stamped on an event can be compared exactly.
    client.SetClock([] { return std::int64_t{1798283197123}; });
    world().SetService(&settings);
    world().SetService(&client);
    world().SetService<platform::WebClient>(&web);
    world().AddSystem<AnalyticsUploadSystem>(uploader);
    // Only the endpoint is set here. The player's agreement is left at its default, so each test
    // starts without it and has to give it.
    Settings(&settings).Set(keys::AnalyticsEndpoint, kEndpoint);
    web.answers[kEndpoint] = tf::test::FakeWebClient::Text("", 200);
  }
  ~AnalyticsUpload() override { world_.reset(); }  // before the services it points at

  // Frames with the web client's replies arriving between them, as the real one delivers.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      // Replies are delivered before the step, so the answer to a post sent in one frame is seen
      // in the next. A test needs one frame to see the post and another to see its effect on the
      // queue.
      web.DeliverAll();
      Step(1);
    }
  }
  int32_t Policy() { return Settings(&settings).Get(keys::Policy); }
  // The events of every post, as (name, params) pairs.
  std::vector<nlohmann::json> PostedEvents() const {
    // Reads all posts made so far, so an event that was sent again after a failure is listed once
    // for each attempt.
    std::vector<nlohmann::json> events;
    for (const auto& p : web.posts) {
      const nlohmann::json body = nlohmann::json::parse(p.body);
      for (const nlohmann::json& e : body.at("events")) events.push_back(e);
    }
    return events;
  }
  std::vector<std::string> PostedNames() const {
    std::vector<std::string> names;
    for (const nlohmann::json& e : PostedEvents()) names.push_back(e.at("name").get<std::string>());
    return names;
  }

  // Members are destroyed in reverse order: the store goes before the folder that holds its file,
  // and the uploader before the queue it was built on.
  tf::test::TempDir dir;
  SettingsStore settings;
  analytics::EventQueue queue;
  analytics::EventUploader uploader;
  analytics::AnalyticsClient client;
  tf::test::FakeWebClient web;
};

TEST_F(AnalyticsUpload, ThePrivacyPanelsAgreementReleasesTheEventsLoggedBefore) {
  ASSERT_EQ(Policy(), 1) << "a first run has not agreed";
  // This component logs "game_start" by itself, which is why two events are queued below although
  // the test logs only one.
  FbAnalytics* fb = Make("Analytics")->AddComponent<FbAnalytics>();
  privacy* panel = Make("Privacy")->AddComponent<privacy>();
  Frames(2);
  fb->LogLevelSuccess("Level0", 120);
  // Ten seconds at 60 frames a second, enough for about ten idle checks, so the missing post is
  // not merely a late one.
  Frames(600);
  EXPECT_TRUE(web.posts.empty()) << "nothing before agreement";
  EXPECT_EQ(queue.size(), 2u);

  panel->Agree();
  Frames(1);
  ASSERT_EQ(web.posts.size(), 1u) << "the frame of the agreement";
  EXPECT_EQ(web.posts[0].url, kEndpoint);
  const nlohmann::json body = nlohmann::json::parse(web.posts[0].body);
  EXPECT_EQ(body.at("app"), "com.tidefang.game") << "the application's identifier from the settings";
  EXPECT_EQ(PostedNames(), (std::vector<std::string>{"game_start", "level_success"}));
  // The level's name is sent as text and the score as a JSON number, 120 and not "120".
  EXPECT_EQ(PostedEvents()[1].at("params"), nlohmann::json::parse(R"({"level_name":"Level0","Score":120})"));
  EXPECT_EQ(PostedEvents()[1].at("time"), 1798283197123);
  // The next frame brings the server's 200. Until then the events stay queued, so a lost reply
  // would not lose them.
  Frames(1);
  EXPECT_TRUE(queue.empty()) << "acknowledged";

  fb->LogLevelFail("LevelNo0", 7);
  Frames(2);
  EXPECT_EQ(PostedNames().back(), "level_fail") << "events after agreement go as they come";
}

TEST_F(AnalyticsUpload, AWithdrawalStopsUploadsAndEmptiesTheQueue) {
  // A plain function pointer, so the cases capture nothing and reach the settings through the
  // world they are given.
  struct Case {
    const char* name;
    void (*withdraw)(World&);
  };
  const Case cases[] = {
      {"\"Policy\" back to 1", [](World& w) { Settings::Of(w).Set(keys::Policy, 1); }},
      {"the withdrawal operation", [](World& w) { WithdrawAnalyticsConsent(w); }},
  };
  // With a working server the two events would be acknowledged and gone before the withdrawal, and
  // an empty queue would prove nothing.
  web.answers[kEndpoint] = tf::test::FakeWebClient::Failure("HTTP 503", 503);  // the queue holds
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings(&settings).Set(keys::Policy, keys::PolicyAgreed);
    client.LogEvent("game_start");
    client.LogEvent("level_start", "level_name", "Level3");
    Frames(3);
    ASSERT_FALSE(web.posts.empty());
    ASSERT_EQ(queue.size(), 2u);
    // The web client is shared by both cases and keeps its posts, so the check below compares with
    // this count and not with zero.
    const size_t posts = web.posts.size();

    c.withdraw(world());
    Frames(1);
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(Policy(), 1);
    client.LogEvent("game_complete", "number_of_correct_answers", std::int64_t{3});
    // The server would now accept a post, so only the missing agreement can hold it back. The 900
    // frames are 15 seconds, longer than the longest retry wait of 8.
    web.answers[kEndpoint] = tf::test::FakeWebClient::Text("", 200);
    Frames(900);
    EXPECT_EQ(web.posts.size(), posts) << "no upload after the withdrawal";
    EXPECT_EQ(queue.size(), 1u) << "waiting for a new agreement";
    // Removes the event logged after the withdrawal; otherwise the next case would find three
    // events where it expects two.
    ASSERT_TRUE(queue.Clear());
    web.answers[kEndpoint] = tf::test::FakeWebClient::Failure("HTTP 503", 503);
  }
}

TEST_F(AnalyticsUpload, WithoutAnEndpointNothingIsPosted) {
  Settings(&settings).Set(keys::AnalyticsEndpoint, "");
  Settings(&settings).Set(keys::Policy, keys::PolicyAgreed);
  Make("Analytics")->AddComponent<FbAnalytics>();
  Frames(600);
  EXPECT_TRUE(web.posts.empty());
  EXPECT_EQ(queue.size(), 1u) << "kept for when an endpoint is set";
  Settings(&settings).Set(keys::AnalyticsEndpoint, kEndpoint);
  // One and a half seconds, more than the one-second idle check, so the new endpoint is picked up
  // without a restart.
  Frames(90);
  EXPECT_EQ(PostedNames(), std::vector<std::string>{"game_start"});
}

TEST_F(AnalyticsUpload, RetriesGoOnWhileTheGameIsPaused) {
  web.answers[kEndpoint] = tf::test::FakeWebClient::Failure("HTTP 500", 500);
  Settings(&settings).Set(keys::Policy, keys::PolicyAgreed);
  client.LogEvent("game_start");
  Frames(2);
  ASSERT_EQ(web.posts.size(), 1u);
  world().time().SetTimeScale(0);  // the pause screen's freeze
  // Seven seconds: the retries fall at about 2 and 6 seconds, and the next would come at about 14.
  // With the first post that makes three. Game time stands still at scale 0, so the waits must run
  // on unscaled time.
  Frames(60 * 7);                  // 2 s, then 4 s
  EXPECT_EQ(web.posts.size(), 3u);
}

TEST(AnalyticsDump, SaysWhetherUploadingIsOnAndListsTheQueue) {
  analytics::EventQueue queue;
  queue.Push(analytics::Event{"game_start", {}, ""}, 0);
  // Differs from the first event in each respect the listing shows: a screen name, a text that is
  // printed in quotes and a number that is not. The final 123 of the time comes out as
  // milliseconds.
  queue.Push(analytics::Event{"level_success", {{"level_name", "Level0"}, {"Score", 120}}, "GamePlay"}, 1798283197123);
  struct Case {
    AnalyticsUploadState state;
    const char* firstLine;
  };
  // The fields are agreement, endpoint and application id. A missing endpoint is reported first,
  // whether or not the player agreed, and the address is named only when there is one.
  const Case cases[] = {
      {{true, kEndpoint, "com.tidefang.game"}, "upload: on, to https://collect.example.com/events as com.tidefang.game"},
      {{false, kEndpoint, "com.tidefang.game"},
       "upload: off until the player agrees (would go to https://collect.example.com/events)"},
      {{true, "", "com.tidefang.game"}, "upload: off (no endpoint set)"},
      {{false, "", "com.tidefang.game"}, "upload: off (no endpoint set; the player has not agreed)"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    WriteAnalyticsDump(out, c.state, queue);
    EXPECT_EQ(out.str(), std::string(c.firstLine) +
                             "\nqueued: 2 events (at most 5000)\n"
                             "#1  1970-01-01 00:00:00.000 UTC  game_start\n"
                             "#2  2026-12-26 11:06:37.123 UTC  level_success  screen=GamePlay  "
                             "level_name=\"Level0\" Score=120\n");
  }
}

TEST(AnalyticsDump, ReadsTheStateFromTheSettings) {
  tf::test::TempDir dir;
  SettingsStore store;
  store.Open(dir / "settings.db");
  Settings settings(&store);
  EXPECT_FALSE(ReadAnalyticsUploadState(settings).on()) << "off by default";
  EXPECT_EQ(ReadAnalyticsUploadState(settings).endpoint, "");
  settings.Set(keys::AnalyticsEndpoint, kEndpoint);
  settings.Set(keys::AppId, "com.example.other");
  // An endpoint alone does not switch uploading on; on() needs the agreement as well.
  EXPECT_FALSE(ReadAnalyticsUploadState(settings).agreed);
  settings.Set(keys::Policy, keys::PolicyAgreed);
  const AnalyticsUploadState state = ReadAnalyticsUploadState(settings);
  EXPECT_TRUE(state.on());
  EXPECT_EQ(state.endpoint, kEndpoint);
  EXPECT_EQ(state.appId, "com.example.other");
}

}  // namespace
}  // namespace tf::game::test
