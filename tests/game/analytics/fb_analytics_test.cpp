// The analytics component: the dependency check before the game-start event, the class-wide
// reference, the event and parameter names, each operation's event, scene messages and the
// client it falls back to when the world has none.

#include "game/analytics/fb_analytics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/platform/data_folder.h"
#include "packages/analytics/analytics_client.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace tf::game::test {
namespace {

using analytics::DependencyStatus;
using analytics::Event;

// Runs the analytics component against a client that keeps its events in a list the tests can
// compare. The fixture registers that client as the world's service; a test then adds the
// component, steps the world so that it activates and reads its dependency check, calls operations
// or sends messages, and looks at the list. Nothing is published or sent until the first step, so
// the order add, step, check matters throughout. The last two world tests use a bare world with no
// client service and examine the one the component obtains for itself.
class AnalyticsComponent : public tf::test::WorldFixture {
 public:
  AnalyticsComponent() { world().SetService(&client); }
  // Members of a derived class are destroyed before those of its base, so without this reset the
  // base's world would still hold a pointer to a client that is already gone.
  ~AnalyticsComponent() override { world_.reset(); }  // before the client it points at

  FbAnalytics* Add() { return Make("Analytics")->AddComponent<FbAnalytics>(); }
  // Reduces the events to their names, for tests where parameters and screen do not matter.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const Event& e : client.events()) names.push_back(e.name);
    return names;
  }

  analytics::AnalyticsClient client;
};

// The reference and the status are read before and after a single step, which shows that adding
// the component does nothing by itself. The 30 further steps would expose a game start sent on
// every frame.
TEST_F(AnalyticsComponent, AnAvailableCheckPublishesTheComponentAndSendsOneGameStart) {
  FbAnalytics* fb = Add();
  EXPECT_EQ(FbAnalytics::f_base(world()), nullptr) << "set when it first becomes active";
  // This is the value held before any result arrives, and it is also one of the real failure
  // results.
  EXPECT_EQ(fb->dependencyStatus, DependencyStatus::UnavailableOther);
  Step(1);
  EXPECT_EQ(FbAnalytics::f_base(world()), fb);
  EXPECT_EQ(fb->dependencyStatus, DependencyStatus::Available);
  EXPECT_EQ(client.events(), (std::vector<Event>{{"game_start", {}, ""}}));
  EXPECT_TRUE(logs.Contains("all analytics dependencies resolved: Available", LogLevel::Info));
  Step(30);
  EXPECT_EQ(Names(), std::vector<std::string>{"game_start"}) << "once per first activation";
}

// Every failing status gets its own client and component within one world, so an event left from
// one round cannot satisfy or spoil the next.
TEST_F(AnalyticsComponent, AFailedCheckIsLoggedAndSendsNoGameStart) {
  for (DependencyStatus status : {DependencyStatus::UnavailableDisabled, DependencyStatus::UnavailableMissing,
                                  DependencyStatus::UnavailableUpdateRequired, DependencyStatus::UnavailableOther}) {
    SCOPED_TRACE(analytics::DependencyStatusName(status));
    analytics::AnalyticsClient failing;
    failing.SetDependencyStatus(status);
    world().SetService(&failing);
    logs.Clear();
    FbAnalytics* fb = Add();
    Step(2);
    // For UnavailableOther this also holds before the check has run, so in that round the error
    // line below is what proves the result was handled.
    EXPECT_EQ(fb->dependencyStatus, status);
    EXPECT_TRUE(failing.events().empty());
    EXPECT_TRUE(logs.Contains(std::string("could not resolve all analytics dependencies: ") +
                                  analytics::DependencyStatusName(status),
                              LogLevel::Error));
    // The other operations still reach the client.
    fb->LogLevelFail("LevelNo2", 5);
    // Exactly one event means the level_fail just logged and still no game_start.
    EXPECT_EQ(failing.events().size(), 1u);
    // The component must be gone, and the service switched back, before `failing` goes out of
    // scope at the end of this round; otherwise the world would keep a pointer to a dead client.
    world().Destroy(&fb->gameObject());
    Step(1);
    world().SetService(&client);
  }
  // The shared client stayed empty, so each round really used the client registered when its
  // component was added.
  EXPECT_TRUE(client.events().empty());
}

// Holding the check separates two moments that otherwise fall into one step: becoming active,
// which publishes the component, and receiving the result, which sends the game start.
TEST_F(AnalyticsComponent, TheGameStartWaitsForTheCheckToComplete) {
  client.SetHoldDependencyChecks(true);
  FbAnalytics* fb = Add();
  Step(5);
  EXPECT_EQ(FbAnalytics::f_base(world()), fb);
  EXPECT_EQ(fb->dependencyStatus, DependencyStatus::UnavailableOther) << "until the check completes";
  EXPECT_TRUE(client.events().empty());
  // The result is now ready in the client, but the component takes it up only during the next
  // step, so the list must still be empty on the following line.
  client.CompleteHeldChecks();
  EXPECT_TRUE(client.events().empty()) << "picked up on the main loop, not inside the client";
  Step(1);
  EXPECT_EQ(fb->dependencyStatus, DependencyStatus::Available);
  EXPECT_EQ(Names(), std::vector<std::string>{"game_start"});
}

// The check is still open when its component is destroyed. Completing it afterwards must neither
// reach the dead component nor send its game start.
TEST_F(AnalyticsComponent, ARemovedComponentIsNoLongerPublishedAndItsPendingCheckSendsNothing) {
  client.SetHoldDependencyChecks(true);
  FbAnalytics* fb = Add();
  Step(1);
  ASSERT_EQ(FbAnalytics::f_base(world()), fb);
  world().Destroy(&fb->gameObject());
  Step(1);
  EXPECT_EQ(FbAnalytics::f_base(world()), nullptr);
  client.CompleteHeldChecks();
  // Several steps leave room for a late result to be picked up, which would show as an event.
  Step(3);
  EXPECT_TRUE(client.events().empty());
}

TEST(AnalyticsNames, EventAndParameterTexts) {
  struct Case {
    // Comparing a string_view with a C string compares the characters, not the addresses.
    std::string_view constant;
    const char* text;
  };
  const Case cases[] = {
      {FbAnalytics::EVENT_GAME_START, "game_start"},
      {FbAnalytics::EVENT_LEVEL_SUCCESS, "level_success"},
      {FbAnalytics::EVENT_LEVEL_FAIL, "level_fail"},
      {FbAnalytics::EVENT_LEVEL_WRONG_ANSWER, "level_wrong_answer"},
      {FbAnalytics::EVENT_AD_REWARD_PROMPT, "ad_reward_prompt"},
      {FbAnalytics::EVENT_AD_REWARD_IMPRESSION, "ad_reward_impression"},
      {FbAnalytics::EVENT_GAME_COMPLETE, "game_complete"},
      {FbAnalytics::PARAM_AD_UNIT_ID, "ad_unit_id"},
      {FbAnalytics::PARAM_Score, "Score"},
      {FbAnalytics::PARAM_NUMBER_OF_CORRECT_ANSWERS, "number_of_correct_answers"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.constant, c.text);
}

TEST_F(AnalyticsComponent, EachOperationSendsItsEventWithItsParametersInOrder) {
  FbAnalytics* fb = Add();
  Step(1);
  // The game start is already in the list, so the events of this test begin at index 1 and the
  // checks below count from there.
  const size_t before = client.events().size();
  fb->LogLevelStart("Level4");
  fb->LogLevelWrongAnswer("Level5");
  fb->LogAdRewardPrompt("unit-a");
  fb->LogAdRewardImpression("unit-b");
  fb->LogLevelSuccess("Level0", 1250);
  fb->LogLevelFail("LevelNo0", -3);
  fb->LogGameComplete(7);
  fb->LogGameStart();
  const std::vector<Event> expected = {
      {"level_start", {{"level_name", "Level4"}}, ""},
      {"level_wrong_answer", {{"level_name", "Level5"}}, ""},
      {"ad_reward_prompt", {{"ad_unit_id", "unit-a"}}, ""},
      {"ad_reward_impression", {{"ad_unit_id", "unit-b"}}, ""},
      {"level_success", {{"level_name", "Level0"}, {"Score", 1250}}, ""},
      {"level_fail", {{"level_name", "LevelNo0"}, {"Score", -3}}, ""},
      {"game_complete", {{"number_of_correct_answers", 7}}, ""},
      {"game_start", {}, ""},
  };
  // Stops the test on a wrong count, because the lines below index into the list: 1 earlier event
  // plus 8 new ones makes 9.
  ASSERT_EQ(client.events().size(), before + expected.size());
  EXPECT_EQ(std::vector<Event>(client.events().begin() + static_cast<std::ptrdiff_t>(before), client.events().end()), expected);
  // The level name of the service and the integer kind of the score.
  EXPECT_EQ(client.events()[before].parameters[0].name, analytics::kParameterLevelName);
  // Index 1 + 4 = 5 is level_success, whose second parameter is the score. The int passed in has
  // to be stored as a 64-bit integer.
  EXPECT_TRUE(std::holds_alternative<std::int64_t>(client.events()[before + 4].parameters[1].value));
}

// Loads nothing; remembers which scene the world asked for.
class RecordingScenes : public SceneSource {
 public:
  // Reports success without building anything, so the current objects stay as they are and only
  // the request is recorded.
  bool LoadInto(World&, std::string_view name) override {
    loaded.emplace_back(name);
    return true;
  }
  // The two names and their indexes mirror NameAt; an unknown name gives -1, and an index outside
  // 0 and 1 gives an empty name.
  int IndexOf(std::string_view name) const override { return name == "Second" ? 1 : name == "First" ? 0 : -1; }
  std::string NameAt(int index) const override { return index == 0 ? "First" : index == 1 ? "Second" : ""; }
  GameObject* Template(World&, std::string_view) override { return nullptr; }
  std::vector<std::string> loaded;
};

// The screen name sticks to the events logged after it: game_start came before "SetScreenName" and
// has an empty screen, while the three later events carry "Shop".
TEST_F(AnalyticsComponent, SceneMessagesReachTheOperations) {
  RecordingScenes scenesByIndex;
  world().SetSceneSource(&scenesByIndex);
  GameObject* o = Make("Analytics");
  o->AddComponent<FbAnalytics>();
  Step(1);
  o->SendMessage("SetScreenName", std::string("Shop"));
  o->SendMessage("LogAdRewardPrompt", std::string("unit-c"));
  o->SendMessage("LogGameComplete", int32_t{12});
  o->SendMessage("LogLevelStart", std::string("Level9"));
  const std::vector<Event> expected = {
      {"game_start", {}, ""},
      {"ad_reward_prompt", {{"ad_unit_id", "unit-c"}}, "Shop"},
      {"game_complete", {{"number_of_correct_answers", 12}}, "Shop"},
      {"level_start", {{"level_name", "Level9"}}, "Shop"},
  };
  EXPECT_EQ(client.events(), expected);
  EXPECT_EQ(client.currentScreen(), "Shop");

  o->SendMessage("next");
  EXPECT_TRUE(scenesByIndex.loaded.empty()) << "a load happens at the end of the frame";
  Step(1);
  EXPECT_EQ(scenesByIndex.loaded, std::vector<std::string>{"Second"});
  EXPECT_EQ(client.events().size(), expected.size()) << "no event for the scene change";
  // The recording source is a local of this test and the world outlives it, so the fixture's own
  // source goes back in before the test returns.
  world().SetSceneSource(scenes_.get());
}

TEST(AnalyticsOwnClient, WithoutAServiceTheComponentWritesToTheDataFolder) {
  tf::test::TempDir dir;
  DataFolder folder{dir.Path()};
  {
    // The inner block ends the world before the file is read below, so the text compared is what
    // remains after teardown.
    World world(1);
    world.SetService(&folder);
    FbAnalytics* fb = world.CreateObject("Analytics")->AddComponent<FbAnalytics>();
    world.Step(1.0f / 60);
    analytics::AnalyticsClient* own = world.Service<analytics::AnalyticsClient>();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->logPath(), dir.Path() / "analytics.jsonl");
    fb->LogLevelSuccess("Level1", 300);
    // One game_start from the step and one level_success.
    EXPECT_EQ(own->events().size(), 2u);
    // A second component in the same world uses the same client.
    FbAnalytics* again = world.CreateObject("Again")->AddComponent<FbAnalytics>();
    world.Step(1.0f / 60);
    EXPECT_EQ(&again->Client(), own);
    // The second component sends a game start of its own through the shared client, so the count
    // goes from 2 to 3.
    EXPECT_EQ(own->events().size(), 3u);
  }
  const std::string text = tf::test::ReadFileBytes(dir / "analytics.jsonl");
  // Compares the whole file: one JSON object per line in sending order, no "parameters" key when
  // there are none, and the score written as a number without quotes.
  EXPECT_EQ(text,
            "{\"event\":\"game_start\"}\n"
            "{\"event\":\"level_success\",\"parameters\":[{\"name\":\"level_name\",\"value\":\"Level1\"},"
            "{\"name\":\"Score\",\"value\":300}]}\n"
            "{\"event\":\"game_start\"}\n");
}

TEST(AnalyticsOwnClient, WithoutAServiceOrDataFolderEventsStayInMemory) {
  // Declared before the world, so it captures from the world's creation on and is destroyed after
  // it.
  log::Capture logs;
  World world(1);
  FbAnalytics* fb = world.CreateObject("Analytics")->AddComponent<FbAnalytics>();
  world.Step(1.0f / 60);
  analytics::AnalyticsClient* own = world.Service<analytics::AnalyticsClient>();
  ASSERT_NE(own, nullptr);
  EXPECT_FALSE(own->IsLogOpen());
  EXPECT_EQ(&fb->Client(), own);
  ASSERT_EQ(own->events().size(), 1u);
  EXPECT_EQ(own->events()[0].name, "game_start");
  // A missing data folder is an accepted setup and must not be logged as an error.
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace tf::game::test
