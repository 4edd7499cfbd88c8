// The shop end to end, as a player meets it: the game runs headless from the main menu through a
// script of presses (buy a skin in the shop, then play a quest), and a second run on the same
// data folder finds the coins paid and the skin owned.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "app/game_app.h"
#include "app/options.h"
#include "engine/core/log.h"
#include "engine/platform/settings_store.h"
#include "packages/coinstore/coin_store.h"
#include "tests/support/temp_dir.h"

namespace tf::app::test {
namespace {

using tf::test::ReadFileBytes;
using tf::test::TempDir;
using tf::test::WriteFileBytes;

// The shark's second skin, as its template and the shop's stage carry it.
constexpr const char* kSkin2 = "stripes(#37474f,#546e7a,10)";
constexpr int kSkin2Price = 1500;

void CollectTexts(const nlohmann::json& node, std::string& out) {
  if (node.contains("text")) out += node["text"].get<std::string>() + "\n";
  if (node.contains("path")) out += "@" + node["path"].get<std::string>() + "\n";
  for (const auto& c : node.value("children", nlohmann::json::array())) CollectTexts(c, out);
}

class ShopReplay : public ::testing::Test {
 protected:
  Options Run(const std::string& script, const std::string& dump) {
    WriteFileBytes(dir / "script.jsonl", script);
    Options o;
    o.headless = true;
    o.dataDir = (dir / "data").string();
    o.replay = (dir / "script.jsonl").string();
    o.dumpUi = (dir / dump).string();
    return o;
  }
  std::string Texts(const std::string& dump) {
    std::string out;
    const nlohmann::json tree = nlohmann::json::parse(ReadFileBytes(dir / dump));
    for (const auto& c : tree.at("canvases")) CollectTexts(c, out);
    return out;
  }

  log::Capture logs;
  TempDir dir;
};

TEST_F(ShopReplay, ASkinBoughtInTheShopIsWornInTheQuestAndKeptAfterARestart) {
  {
    // A returning player (consent given, name set, tutorial done) with 2000 coins.
    std::filesystem::create_directories(dir / "data");
    SettingsStore settings;
    ASSERT_TRUE(settings.Open(dir / "data" / "settings.db"));
    for (const auto& [key, value] : {std::pair{"Policy", 2}, {"Lang", 1}, {"Started", 1}, {"Tutorial", 1}})
      settings.SetInt(key, value);
    CoinStore coins;
    ASSERT_TRUE(coins.Open(dir / "data" / "coins.db"));
    ASSERT_TRUE(coins.AddFunds("coins", 2000));
  }
  const std::string buyAndPlay =
      "{\"frame\": 10, \"press\": \"Canvas/Menu/MainPanel/Play\"}\n"
      "{\"frame\": 20, \"press\": \"Canvas/Menu/ChoosePlayerPnl/Character1\"}\n"
      "{\"frame\": 30, \"press\": \"Canvas/Menu/ChooseGame/SelectGameBtn\"}\n"
      "{\"frame\": 40, \"press\": \"Canvas/Shop/Items/Skins/Item2\"}\n"
      "{\"frame\": 80, \"press\": {\"label\": \"Buy now\"}}\n"
      "{\"frame\": 90, \"press\": \"Canvas/Shop/BuyPnl/Buy\"}\n"
      "{\"frame\": 100, \"press\": \"Canvas/Shop/Bottom/Play\"}\n"
      "{\"frame\": 110, \"press\": {\"label\": \"Quests\"}}\n"
      "{\"frame\": 130, \"press\": \"Canvas/Grid/Row1/1\"}\n"
      "{\"frame\": 200, \"press\": \"HUD/InstructionPanel/StartButton\"}\n"
      "{\"frame\": 230, \"end\": true}\n";
  ASSERT_EQ(app::Run(Run(buyAndPlay, "quest.json")), 0);
  EXPECT_TRUE(logs.Contains(std::string("quest: the player wears skin 1 (") + kSkin2 + ")"))
      << "the quest dresses its player in the skin bought";
  const std::string quest = Texts("quest.json");
  EXPECT_NE(quest.find("@HUD/QuestPanel\n"), std::string::npos) << "the quest is under way:\n" << quest;

  // A restart on the same data folder: the balance and the ownership are what the shop left.
  logs.Clear();
  ASSERT_EQ(app::Run(Run("{\"frame\": 10, \"end\": true}\n", "menu.json")), 0);
  const std::string menu = Texts("menu.json");
  EXPECT_NE(menu.find(std::to_string(2000 - kSkin2Price) + "\n@Canvas/Menu/Coins/ScoreText\n"), std::string::npos)
      << "the menu shows the balance after the purchase:\n" << menu;
  SettingsStore settings;
  ASSERT_TRUE(settings.Open(dir / "data" / "settings.db"));
  EXPECT_EQ(settings.GetInt(kSkin2, 0), 1) << "the skin's ownership key is its texture's name";
  EXPECT_EQ(settings.GetInt("PlayerNo", -1), 0);
  CoinStore coins;
  ASSERT_TRUE(coins.Open(dir / "data" / "coins.db"));
  EXPECT_EQ(coins.GetFunds("coins"), 2000 - kSkin2Price);
}

}  // namespace
}  // namespace tf::app::test
