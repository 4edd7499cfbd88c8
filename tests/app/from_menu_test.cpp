// Whole runs that start at the main menu, as a new player's do, driven by hand-written scripts
// pressing through the UI: the first run's screens and what they store, and a quest from the
// menu through a death, a revive paid in coins and the success to the next level.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>

#include "app/game_app.h"
#include "app/options.h"
#include "engine/core/log.h"
#include "engine/platform/settings_store.h"
#include "game/shell/progress_file.h"
#include "packages/coinstore/coin_store.h"
#include "tests/support/temp_dir.h"

namespace tf::app::test {
namespace {

using tf::test::ReadFileBytes;
using tf::test::TempDir;
using tf::test::WriteFileBytes;

// Greek and Cyrillic letters, as the name panel must take them (8 characters, 15 bytes).
constexpr const char* kName = "\xCE\x96\xCF\x89\xCE\xAE \xD0\x9C\xD0\xB8\xD1\x80\xD0\xB0";  // "Ζωή Мира"

// The first run's screens up to the level grid, pressed by the buttons' labels as a person reads
// them; `character` is a card's label.
std::string FirstRunScript(const std::string& character) {
  return "{\"frame\": 10, \"press\": {\"label\": \"Agree\"}}\n"
         "{\"frame\": 30, \"press\": {\"label\": \"OK\"}}\n"
         // The field has the focus once the panels above it are gone. Part of the name, then
         // Escape, which only ends the typing: were the exit question to open, the name panel
         // would go and the press on its field below would find it hidden.
         "{\"frame\": 50, \"text\": \"\xCE\x96\xCF\x89\xCE\xAE\"}\n"
         "{\"frame\": 55, \"key\": \"Escape\", \"down\": true}\n"
         "{\"frame\": 58, \"key\": \"Escape\", \"down\": false}\n"
         "{\"frame\": 70, \"press\": \"Canvas/Menu/NamePnl/Field\"}\n"
         "{\"frame\": 75, \"text\": \" \xD0\x9C\xD0\xB8\xD1\x80\xD0\xB0\"}\n"
         "{\"frame\": 90, \"press\": {\"label\": \"Save\"}}\n"
         "{\"frame\": 110, \"press\": {\"label\": \"" + character + "\"}}\n"
         "{\"frame\": 130, \"press\": {\"label\": \"Jungle\"}}\n";
}

class FromTheMenu : public ::testing::Test {
 protected:
  std::filesystem::path Data() const { return dir / "data"; }
  Options Headless(const std::string& script) {
    WriteFileBytes(dir / "script.jsonl", script);
    Options o;
    o.headless = true;
    o.dataDir = Data().string();
    o.replay = (dir / "script.jsonl").string();
    o.dumpUi = (dir / "ui.json").string();
    return o;
  }
  /// The shown UI when the run ended: each shown object's path, with its text when it has one.
  std::map<std::string, std::string> Dumped() const {
    std::map<std::string, std::string> shown;
    const auto walk = [&](const auto& self, const nlohmann::json& node) -> void {
      shown[node.at("path").get<std::string>()] = node.value("text", "");
      for (const auto& c : node.value("children", nlohmann::json::array())) self(self, c);
    };
    const nlohmann::json dump = nlohmann::json::parse(ReadFileBytes(dir / "ui.json"));
    for (const auto& c : dump.at("canvases")) walk(walk, c);
    return shown;
  }
  int64_t CoinsAfter() const {
    CoinStore store;
    store.Open(Data() / "coins.db");
    return store.GetFunds("coins");
  }
  // The score the won quest paid, from its log line.
  std::optional<int64_t> ScorePaid() const {
    constexpr std::string_view marker = "quest: Level0 succeeded with score ";
    for (const LogLine& line : logs.Lines())
      if (const size_t at = line.text.find(marker); at != std::string::npos)
        return std::stoll(line.text.substr(at + marker.size()));
    return std::nullopt;
  }

  log::Capture logs;
  TempDir dir;
};

TEST_F(FromTheMenu, TheFirstRunStoresTheConsentLanguageNameCharacterAndWorld) {
  Options o = Headless(FirstRunScript("Dinosaur") + "{\"frame\": 160, \"end\": true}\n");
  ASSERT_EQ(app::Run(o), 0) << "every press found its button";

  SettingsStore settings;
  ASSERT_TRUE(settings.Open(Data() / "settings.db"));
  EXPECT_EQ(settings.GetInt("Policy", -1), 2) << "agreed";
  EXPECT_EQ(settings.GetInt("Lang", -1), 1) << "the language panel seen";
  EXPECT_EQ(settings.GetInt("Started", -1), 1) << "the first run walked to the end";
  EXPECT_EQ(settings.GetString("PlayerName", "(none)"), kName) << "both halves, around the Escape";
  EXPECT_EQ(settings.GetInt("Player", -1), 2) << "the dinosaur, third card";
  EXPECT_EQ(settings.GetInt("Scene", -1), 0) << "the jungle";

  // The first dive into the jungle passes the shop, which greets the player by name.
  const auto shown = Dumped();
  EXPECT_TRUE(shown.count("Canvas/Shop/Bottom/Play")) << "the shop's way on to the levels";
  EXPECT_EQ(shown.count("Canvas/Menu"), 0u);
  EXPECT_EQ(shown.count("Canvas/PrivacyPanel"), 0u);
  ASSERT_TRUE(shown.count("Canvas/Shop/TopBar/PlayerNameInApp"));
  EXPECT_EQ(shown.at("Canvas/Shop/TopBar/PlayerNameInApp"), kName);
}

// The player dies honestly: after the briefing the script swims ahead (W held for 200 frames) to
// level 1's two reef sharks and then floats there; they bite until the revive offer shows (about
// frame 2700 of this run). A script cannot fight, so after the paid revive the autoplay bot plays
// on from where the script ends: it kills both sharks and presses the success screen's "Next".
TEST_F(FromTheMenu, AQuestFromTheMenuThroughADeathAPaidReviveAndASuccessToTheNextLevel) {
  constexpr int64_t kCoinsBefore = 1500;
  {
    std::filesystem::create_directories(Data());
    CoinStore store;  // coins earned before this run, enough for one revive
    ASSERT_TRUE(store.Open(Data() / "coins.db"));
    ASSERT_TRUE(store.AddFunds("coins", kCoinsBefore));
  }
  Options o = Headless(FirstRunScript("Shark") +
                       "{\"frame\": 150, \"press\": {\"label\": \"Play\"}}\n"    // the shop's
                       "{\"frame\": 165, \"press\": {\"label\": \"Quests\"}}\n"  // rather than free mode
                       "{\"frame\": 180, \"press\": {\"label\": \"1\"}}\n"      // level 1 in the grid
                       "{\"frame\": 260, \"press\": {\"label\": \"Skip\"}}\n"   // the tutorial
                       "{\"frame\": 520, \"press\": {\"label\": \"Start\"}}\n"  // the briefing
                       "{\"frame\": 530, \"key\": \"W\", \"down\": true}\n"
                       "{\"frame\": 730, \"key\": \"W\", \"down\": false}\n"
                       // A minute in: long dead, the offer waiting.
                       "{\"frame\": 3600, \"press\": {\"label\": \"1000 coins\"}}\n"
                       "{\"frame\": 3610, \"end\": true}\n");
  o.autoplay = true;
  o.autoplaySeconds = 240;
  ASSERT_EQ(app::Run(o), 0) << "the bot won the quest after the script's revive";
  EXPECT_TRUE(logs.Contains("autoplay: the bot plays on from frame 3611"));

  // The revive cost 1000 of the coins; the success paid its score.
  const std::optional<int64_t> score = ScorePaid();
  ASSERT_TRUE(score.has_value()) << "the quest was won";
  EXPECT_GT(*score, 0);
  EXPECT_EQ(CoinsAfter(), kCoinsBefore - 1000 + *score);

  // "Next" recorded the stars of level 1 and opened level 2.
  const game::ProgressLoad progress = game::LoadProgressFile(game::ProgressFilePath(Data(), "LevelData"));
  ASSERT_TRUE(progress.record.has_value());
  const int32_t stars = progress.record->getStars().at(0);
  EXPECT_GE(stars, 2);
  EXPECT_LE(stars, 3);
  EXPECT_TRUE(progress.record->getLevels().at(1)) << "level 2 open";

  // The run ends at the level grid, level 1 showing those stars.
  const auto shown = Dumped();
  ASSERT_TRUE(shown.count("Canvas/Title"));
  EXPECT_EQ(shown.at("Canvas/Title"), "Choose a level");
  int starsShown = 0;
  for (const char* s : {"S0", "S1", "S2"}) starsShown += static_cast<int>(shown.count(std::string("Canvas/Grid/Row1/1/Stars/") + s));
  EXPECT_EQ(starsShown, stars);
  EXPECT_TRUE(shown.count("Canvas/Grid/Row2/2")) << "level 2's button";
}

TEST_F(FromTheMenu, TheBotsWalkFromTheMenuReplaysWithoutTheBotToTheSameSaves) {
  Options record;
  record.headless = true;
  record.dataDir = (dir / "recorded").string();
  record.autoplay = true;
  record.fromMenu = true;
  record.record = (dir / "walk.jsonl").string();
  ASSERT_EQ(app::Run(record), 0) << "the bot walked the menus and won level 1";
  // The recording starts where the bot did: at the main menu, nothing stored, the tutorial shown.
  const std::string recording = ReadFileBytes(dir / "walk.jsonl");
  const nlohmann::json header = nlohmann::json::parse(recording.substr(0, recording.find('\n')));
  EXPECT_FALSE(header.contains("level")) << header;
  EXPECT_FALSE(header.value("skipTutorial", false)) << header;

  Options replay;
  replay.headless = true;
  replay.dataDir = (dir / "replayed").string();
  replay.replay = record.record;
  ASSERT_EQ(app::Run(replay), 0);
  const std::string progress = ReadFileBytes(game::ProgressFilePath(dir / "recorded", "LevelData"));
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(ReadFileBytes(game::ProgressFilePath(dir / "replayed", "LevelData")), progress);
  EXPECT_EQ(ReadFileBytes(dir / "replayed" / "analytics.jsonl"), ReadFileBytes(dir / "recorded" / "analytics.jsonl"));
  SettingsStore recorded, replayed;
  ASSERT_TRUE(recorded.Open(dir / "recorded" / "settings.db"));
  ASSERT_TRUE(replayed.Open(dir / "replayed" / "settings.db"));
  EXPECT_EQ(recorded.GetString("PlayerName", ""), "Autoplay") << "the bot typed its name";
  for (const char* key : {"Policy", "Started", "Player", "Scene", "Tutorial"})
    EXPECT_EQ(replayed.GetInt(key, -1), recorded.GetInt(key, -1)) << key;
  EXPECT_EQ(replayed.GetString("PlayerName", ""), "Autoplay");
}

}  // namespace
}  // namespace tf::app::test
