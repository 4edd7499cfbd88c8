// The upload body: each event object's fields and kinds, the batch around them, and the
// readable forms the dump prints.

#include "packages/analytics/upload_format.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tf::analytics {
namespace {

// Encodes events with fixed times, parses the result with nlohmann::json and checks it field by
// field. The text of single events is also the input of the batch encoder and of the one-line
// describer, so those tests depend on the event encoder being right.
TEST(UploadFormat, AnEventObjectCarriesNameTimeScreenAndParametersInOrder) {
  // The quotes inside the level name test escaping, and 1 << 40 (1099511627776) does not fit in 32
  // bits, so a narrowed integer would show.
  const Event event{"level_success", {{"level_name", "Level \"0\""}, {"Score", 120}, {"big", std::int64_t{1} << 40}},
                    "GamePlay"};
  const std::string text = EncodeUploadEvent(event, 1798283197123);
  const nlohmann::json j = nlohmann::json::parse(text);
  EXPECT_EQ(j.at("name"), "level_success");
  EXPECT_EQ(j.at("time"), 1798283197123);
  EXPECT_EQ(j.at("screen"), "GamePlay");
  EXPECT_TRUE(j.at("params").at("level_name").is_string());
  EXPECT_EQ(j.at("params").at("level_name"), "Level \"0\"");
  EXPECT_TRUE(j.at("params").at("Score").is_number_integer()) << "a number stays a number";
  EXPECT_EQ(j.at("params").at("big"), std::int64_t{1} << 40);
  // Checked on the raw text because nlohmann::json sorts object keys when it parses. Sorted, Score
  // would come first, since upper-case S is below lower-case l.
  EXPECT_LT(text.find("level_name"), text.find("Score")) << "logged order, not sorted";

  const nlohmann::json bare = nlohmann::json::parse(EncodeUploadEvent(Event{"game_start", {}, ""}, 0));
  EXPECT_EQ(bare.at("screen"), "");
  EXPECT_TRUE(bare.at("params").is_object());
  EXPECT_TRUE(bare.at("params").empty());
}

TEST(UploadFormat, TheBodyNamesTheAppAndListsTheEventsAsGiven) {
  const std::string a = EncodeUploadEvent(Event{"game_start", {}, ""}, 1);
  const std::string b = EncodeUploadEvent(Event{"level_fail", {{"level_name", "LevelNo0"}, {"Score", 42}}, ""}, 2);
  const nlohmann::json body = nlohmann::json::parse(EncodeUploadBody("com.tidefang.\"game\"", {a, b}));
  EXPECT_EQ(body.at("app"), "com.tidefang.\"game\"");
  ASSERT_EQ(body.at("events").size(), 2u);
  // Equality with the parsed object shows the event went in as JSON, not as a quoted string.
  EXPECT_EQ(body.at("events")[0], nlohmann::json::parse(a));
  EXPECT_EQ(body.at("events")[1], nlohmann::json::parse(b));
  EXPECT_EQ(nlohmann::json::parse(EncodeUploadBody("x", {})).at("events"), nlohmann::json::array());
}

TEST(UploadFormat, ReadableForms) {
  struct Case {
    std::string object;
    const char* line;
  };
  // An empty screen and empty params leave nothing in the line, not even spaces. The last input is
  // valid JSON but lacks the name, screen and params.
  const std::vector<Case> cases = {
      {EncodeUploadEvent(Event{"level_success", {{"level_name", "Level0"}, {"Score", 120}}, "GamePlay"}, 0),
       "level_success  screen=GamePlay  level_name=\"Level0\" Score=120"},
      {EncodeUploadEvent(Event{"game_start", {}, ""}, 0), "game_start"},
      {"{not json", "(unreadable event)"},
      {"{\"time\": 3}", "(unreadable event)"},
  };
  for (const Case& c : cases) EXPECT_EQ(DescribeUploadEvent(c.object), c.line) << c.object;

  struct Time {
    std::int64_t ms;
    const char* text;
  };
  // -1 must round down to second -1 plus 999 ms; division truncating toward zero would give second
  // 0 and -1 ms.
  const Time times[] = {
      {0, "1970-01-01 00:00:00.000 UTC"},
      {1798283197123, "2026-12-26 11:06:37.123 UTC"},
      {-1, "1969-12-31 23:59:59.999 UTC"},
  };
  for (const Time& t : times) EXPECT_EQ(FormatUtcMilliseconds(t.ms), t.text) << t.ms;
}

}  // namespace
}  // namespace tf::analytics
