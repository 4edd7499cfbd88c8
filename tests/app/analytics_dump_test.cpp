// `tidefang --analytics-dump`: the option, the listing of a data folder's queue with the upload
// state from its settings, and a folder the game never used, which the dump leaves untouched.

#include "app/analytics_dump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/options.h"
#include "engine/platform/settings_store.h"
#include "game/shell/settings_keys.h"
#include "packages/analytics/analytics_client.h"
#include "packages/analytics/event_queue.h"
#include "tests/support/temp_dir.h"

namespace tf::app::test {
namespace {

TEST(AnalyticsDumpOption, TheFlagIsParsedAndListedInTheHelp) {
  std::vector<std::string> args = {"tidefang", "--analytics-dump", "--data-dir", "/tmp/somewhere"};
  // ParseOptions takes an argv of writable char pointers, as main does. These point into the
  // strings of args, so args must outlive argv and must not be changed while it is in use.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  Options options;
  std::ostringstream out, err;
  // An empty result tells the caller to go on and run; a number tells it to stop with that exit
  // code, as the 0 for --help does below.
  EXPECT_EQ(ParseOptions(static_cast<int>(argv.size()), argv.data(), options, out, err), std::nullopt);
  EXPECT_TRUE(options.analyticsDump);
  EXPECT_EQ(options.dataDir, "/tmp/somewhere");

  std::vector<std::string> help = {"tidefang", "--help"};
  std::vector<char*> helpArgv;
  for (std::string& a : help) helpArgv.push_back(a.data());
  Options unused;
  std::ostringstream helpOut;
  EXPECT_EQ(ParseOptions(static_cast<int>(helpArgv.size()), helpArgv.data(), unused, helpOut, err), 0);
  EXPECT_NE(helpOut.str().find("--analytics-dump"), std::string::npos);
}

TEST(AnalyticsDumpRun, ListsTheQueuedEventsWithTheUploadState) {
  tf::test::TempDir dir;
  {
    // This block plays the part of an earlier game run. Its end destroys the client, the queue and
    // the store, in that order, so the client never outlives the queue it points to and the files
    // are let go before the dump opens the folder.
    SettingsStore store;
    ASSERT_TRUE(store.Open(dir / std::string(kSettingsFileName)));
    game::Settings settings(&store);
    settings.Set(game::keys::Policy, game::keys::PolicyAgreed);
    settings.Set(game::keys::AnalyticsEndpoint, "https://collect.example.com/events");
    analytics::EventQueue queue;
    ASSERT_TRUE(queue.Open(dir / std::string(analytics::EventQueue::kFileName)));
    analytics::AnalyticsClient client;
    client.SetUploadQueue(&queue);
    // A fixed clock makes the listing predictable. The value is in milliseconds since 1970:
    // 1798283197123 gives 2026-12-26 11:06:37.123 UTC, the time both listed events carry.
    client.SetClock([] { return std::int64_t{1798283197123}; });
    client.LogEvent("game_start");
    client.LogEvent("level_fail", {{"level_name", "LevelNo0"}, {"Score", 42}});
  }
  Options options;
  options.analyticsDump = true;
  options.dataDir = dir.Path().string();
  std::ostringstream out, err;
  // Run must take the dump branch by itself because analyticsDump is set. The call below writes to
  // string streams so that the text can be compared, and it still finds both events, which shows
  // that the first dump did not use them up.
  EXPECT_EQ(app::Run(options), 0) << "the dump through the program's own entry";
  ASSERT_EQ(DumpAnalytics(options, out, err), 0);
  // The whole text is compared, so a change of wording or spacing in the dump must be made here
  // too. Events are numbered in the order they were logged; text parameters are quoted and numbers
  // are not.
  EXPECT_EQ(out.str(), "data folder: " + dir.Path().string() +
                           "\n"
                           "upload: on, to https://collect.example.com/events as com.tidefang.game\n"
                           "queued: 2 events (at most 5000)\n"
                           "#1  2026-12-26 11:06:37.123 UTC  game_start\n"
                           "#2  2026-12-26 11:06:37.123 UTC  level_fail  level_name=\"LevelNo0\" Score=42\n");
  EXPECT_TRUE(err.str().empty());
}

TEST(AnalyticsDumpRun, AFolderTheGameNeverUsedListsNothingAndStaysEmpty) {
  tf::test::TempDir dir;
  Options options;
  options.dataDir = dir.Path().string();
  std::ostringstream out, err;
  ASSERT_EQ(DumpAnalytics(options, out, err), 0);
  // Both reasons for not uploading must be named together, since this folder has neither an
  // endpoint nor a stored consent.
  EXPECT_NE(out.str().find("upload: off (no endpoint set; the player has not agreed)\nqueued: 0 events"),
            std::string::npos)
      << out.str();
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << "the dump creates nothing";
}

}  // namespace
}  // namespace tf::app::test
