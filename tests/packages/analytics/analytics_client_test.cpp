// The analytics client: events in order with their parameter kinds, the current screen, the
// dependency check, and the JSON-lines file (content, appending, a file that cannot be used).

#include "packages/analytics/analytics_client.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

namespace tf::analytics {
namespace {

using Params = std::vector<Parameter>;

// Splits the whole file at newlines. getline gives no extra entry for a final newline, so the
// number of lines equals the number of records. A newline inside a text that reached the file
// unescaped would show up as an additional line and fail the size checks below.
std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::istringstream in(test::ReadFileBytes(file));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Reads a line back by the file's documented layout, so the comparison does not trust the encoder.
Event FromLine(const std::string& line) {
  // parse throws on malformed text and at() throws on a missing key, so a broken line fails the
  // calling test through the exception instead of coming back as a half-filled Event.
  const nlohmann::json j = nlohmann::json::parse(line);
  Event e;
  e.name = j.at("event").get<std::string>();
  // A line without this key leaves the list empty, so events logged without parameters compare
  // equal to the {} entries in Expected().
  if (j.contains("parameters"))
    for (const nlohmann::json& p : j.at("parameters")) {
      const std::string name = p.at("name").get<std::string>();
      const nlohmann::json& v = p.at("value");
      // The JSON kind decides the variant alternative: a quoted "12" becomes a std::string, a bare
      // 12 a std::int64_t. A fraction or a bool ends in ADD_FAILURE, which marks the test as
      // failed but lets the loop go on.
      if (v.is_string()) e.parameters.emplace_back(name, v.get<std::string>());
      else if (v.is_number_integer()) e.parameters.emplace_back(name, v.get<std::int64_t>());
      else ADD_FAILURE() << "value neither text nor a whole number: " << line;
    }
  // No screen reads as "", which is what events logged before SetCurrentScreen are expected to
  // hold.
  if (j.contains("screen")) e.screen = j.at("screen").get<std::string>();
  return e;
}

// One call of every logging form, with texts that need escaping and the integer extremes.
void LogOneOfEach(AnalyticsClient& client) {
  // The calls must match Expected() entry by entry. SetCurrentScreen comes after the third event,
  // so the first three carry an empty screen and the last two the menu name; moving it means
  // changing the expected screens too.
  client.LogEvent("game_start");
  client.LogEvent("ad_reward_prompt", "ad_unit_id", "unit \"7\"\nnext line");
  client.LogEvent("game_complete", "number_of_correct_answers", std::int64_t{-2147483648LL});
  client.SetCurrentScreen("Hai\xC3\xA9 menu");
  // 1 << 40 is 1099511627776, far beyond 32 bits, so a value narrowed to int anywhere on the way
  // would differ. The shift needs the std::int64_t operand, since an int cannot be shifted that
  // far.
  client.LogEvent("level_success", Params{{kParameterLevelName, "Level0"}, {"Score", 250}, {"big", std::int64_t{1} << 40}});
  client.LogEvent("empty_list", Params{});
}

// Built on the first call and then shared by reference, so tests can index it repeatedly. The key
// is spelled out as "level_name" rather than through kParameterLevelName, so a changed constant
// makes the comparison fail.
const std::vector<Event>& Expected() {
  static const std::vector<Event> events = {
      {"game_start", {}, ""},
      {"ad_reward_prompt", {{"ad_unit_id", "unit \"7\"\nnext line"}}, ""},
      {"game_complete", {{"number_of_correct_answers", std::int64_t{-2147483648LL}}}, ""},
      {"level_success", {{"level_name", "Level0"}, {"Score", 250}, {"big", std::int64_t{1} << 40}}, "Hai\xC3\xA9 menu"},
      {"empty_list", {}, "Hai\xC3\xA9 menu"},
  };
  return events;
}

TEST(AnalyticsClient, KeepsEventsInOrderWithParameterKindsAndTheScreen) {
  AnalyticsClient client;
  LogOneOfEach(client);
  EXPECT_EQ(client.events(), Expected());
  EXPECT_FALSE(client.IsLogOpen());
  EXPECT_TRUE(client.logPath().empty());
  // Guards the indexes below: with exactly five events present, the two logged next land at 5 and
  // 6.
  ASSERT_EQ(client.events().size(), 5u);
  // The text form and the integer form stay apart even for digits.
  client.LogEvent("kind", "p", "12");
  client.LogEvent("kind", "p", std::int64_t{12});
  const auto& e = client.events();
  EXPECT_TRUE(std::holds_alternative<std::string>(e[5].parameters[0].value));
  EXPECT_TRUE(std::holds_alternative<std::int64_t>(e[6].parameters[0].value));
  EXPECT_NE(e[5], e[6]);
  EXPECT_EQ(client.currentScreen(), "Hai\xC3\xA9 menu");
}

TEST(AnalyticsClient, AnEventWithoutANameIsDroppedWithAWarning) {
  // The capture must exist before the calls whose warnings it counts.
  log::Capture logs;
  AnalyticsClient client;
  client.LogEvent("");
  client.LogEvent("", "p", "v");
  client.LogEvent("kept");
  ASSERT_EQ(client.events().size(), 1u);
  EXPECT_EQ(client.events()[0].name, "kept");
  // Two nameless calls, one warning each; the plain and the parameter form are both covered, and
  // "kept" adds none.
  EXPECT_EQ(logs.Count(LogLevel::Warning), 2);
}

TEST(AnalyticsDependencies, ACheckCompletesWithTheConfiguredStatus) {
  for (DependencyStatus status : {DependencyStatus::Available, DependencyStatus::UnavailableDisabled,
                                  DependencyStatus::UnavailableMissing, DependencyStatus::UnavailableUpdateRequired,
                                  DependencyStatus::UnavailableOther}) {
    SCOPED_TRACE(DependencyStatusName(status));
    AnalyticsClient client;
    client.SetDependencyStatus(status);
    // Without a hold the returned check is already complete, so the test can read its result
    // without stepping or waiting for anything.
    auto check = client.CheckAndFixDependenciesAsync();
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->IsCompleted());
    EXPECT_EQ(check->Result(), status);
  }
  EXPECT_EQ(AnalyticsClient().CheckAndFixDependenciesAsync()->Result(), DependencyStatus::Available) << "the default";
}

TEST(AnalyticsDependencies, AHeldCheckStaysPendingUntilReleased) {
  AnalyticsClient client;
  client.SetHoldDependencyChecks(true);
  // Two checks are left pending together to show that one release completes both of them, not just
  // the latest.
  auto first = client.CheckAndFixDependenciesAsync();
  auto second = client.CheckAndFixDependenciesAsync();
  EXPECT_FALSE(first->IsCompleted());
  // Reading a pending check does not block, but the value alone cannot tell pending from done,
  // because UnavailableOther is also a status that can be configured. Callers have to look at
  // IsCompleted first.
  EXPECT_EQ(first->Result(), DependencyStatus::UnavailableOther) << "what a pending check reads";
  client.SetDependencyStatus(DependencyStatus::UnavailableMissing);  // the status at release counts
  client.CompleteHeldChecks();
  EXPECT_TRUE(first->IsCompleted());
  EXPECT_TRUE(second->IsCompleted());
  EXPECT_EQ(first->Result(), DependencyStatus::UnavailableMissing);
  EXPECT_EQ(second->Result(), DependencyStatus::UnavailableMissing);
  // Released checks are not completed again with a later status.
  client.SetDependencyStatus(DependencyStatus::Available);
  client.CompleteHeldChecks();
  EXPECT_EQ(first->Result(), DependencyStatus::UnavailableMissing);
}

class AnalyticsFile : public ::testing::Test {
 protected:
  // Built from the client's own constant, so the tests follow the file name if it changes. The
  // file does not exist at the start of a test; some tests put a folder or a link there first.
  std::filesystem::path File() const { return dir_ / std::string(AnalyticsClient::kLogFileName); }
  test::TempDir dir_;
};

TEST_F(AnalyticsFile, EachEventIsOneJsonLineThatReadsBackAsLogged) {
  AnalyticsClient client;
  ASSERT_TRUE(client.OpenLog(dir_.Path()));
  EXPECT_EQ(client.logPath(), File());
  LogOneOfEach(client);
  // Read while the client still has the log open, so each line must already have left its buffers.
  // The size check also keeps lines[i] and lines[3] within range.
  const std::vector<std::string> lines = Lines(File());
  ASSERT_EQ(lines.size(), Expected().size()) << "written as logged, not at close";
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(FromLine(lines[i]), Expected()[i]) << lines[i];
  EXPECT_EQ(client.events(), Expected()) << "kept in memory as well";
  // The parameters keep their order in the file, not sorted by name.
  EXPECT_LT(lines[3].find("level_name"), lines[3].find("Score"));
}

TEST_F(AnalyticsFile, ALaterRunAppendsToTheFile) {
  {
    // The inner scope destroys the first client before the second opens the same file, as when one
    // run of the game ends and another begins. An open that truncated would leave one line instead
    // of two.
    AnalyticsClient first;
    ASSERT_TRUE(first.OpenLog(dir_.Path()));
    first.LogEvent("game_start");
  }
  AnalyticsClient second;
  ASSERT_TRUE(second.OpenLog(dir_.Path()));
  second.LogEvent("level_fail", Params{{kParameterLevelName, "LevelNo0"}, {"Score", 42}});
  const std::vector<std::string> lines = Lines(File());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(FromLine(lines[0]).name, "game_start");
  EXPECT_EQ(FromLine(lines[1]), (Event{"level_fail", {{"level_name", "LevelNo0"}, {"Score", 42}}, ""}));
}

TEST_F(AnalyticsFile, AFileThatCannotBeOpenedLeavesTheEventsInMemoryWithOneLogLine) {
  struct Case {
    const char* name;
    std::filesystem::path folder;
  };
  // A folder in the file's place stops even root; so does a folder that is not there.
  std::filesystem::create_directory(File());
  const Case cases[] = {{"a folder where the file goes", dir_.Path()}, {"a missing folder", dir_ / "missing"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case starts the count at zero, so the single expected error belongs
    // to OpenLog alone and the two events after it add none.
    log::Capture logs;
    AnalyticsClient client;
    EXPECT_FALSE(client.OpenLog(c.folder));
    EXPECT_FALSE(client.IsLogOpen());
    EXPECT_TRUE(client.logPath().empty());
    client.LogEvent("game_start");
    client.LogEvent("game_complete", "number_of_correct_answers", std::int64_t{3});
    EXPECT_EQ(client.events().size(), 2u);
    EXPECT_EQ(logs.Count(LogLevel::Error), 1) << "one line, not one per event";
    EXPECT_TRUE(logs.Contains((c.folder / std::string(AnalyticsClient::kLogFileName)).string(), LogLevel::Error));
  }
  EXPECT_TRUE(std::filesystem::is_directory(File()));
}

TEST_F(AnalyticsFile, AFailedWriteIsLoggedOnceAndLaterEventsStayInMemory) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to fail writes";
  // On Linux, writes to /dev/full fail with "no space left", while opening it works. That gets
  // past OpenLog and puts the failure in the first LogEvent.
  std::filesystem::create_symlink("/dev/full", File());  // opens fine, every write fails
  log::Capture logs;
  AnalyticsClient client;
  ASSERT_TRUE(client.OpenLog(dir_.Path()));
  client.LogEvent("game_start");
  // The failed write also closes the log. The next two events therefore try no write, which keeps
  // the error count at one while memory still receives all three.
  EXPECT_FALSE(client.IsLogOpen());
  client.LogEvent("level_success", Params{{kParameterLevelName, "Level1"}, {"Score", 9}});
  client.LogEvent("game_complete", "number_of_correct_answers", std::int64_t{1});
  EXPECT_EQ(client.events().size(), 3u);
  EXPECT_EQ(logs.Count(LogLevel::Error), 1);
  EXPECT_TRUE(logs.Contains("cannot write", LogLevel::Error));
}

}  // namespace
}  // namespace tf::analytics
