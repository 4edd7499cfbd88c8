// The shop in the game's own scenes: the "MainMenu" shop panel reached by presses on the screen
// (the three characters on their stage, dressed from the same wardrobes the quest scene uses),
// and the shop canvas over a running quest in "GamePlay".

#include <gtest/gtest.h>

#include <string>

#include "engine/input/input_system.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/settings_store.h"
#include "engine/pointer_routing/pointer_routing.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "game/combat/creature_skins.h"
#include "game/combat/status.h"
#include "game/quest/quest_manager.h"
#include "game/shell/settings_keys.h"
#include "game/shop/inappurchase.h"
#include "game/util/ui_glue.h"
#include "packages/coinstore/coin_store.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"
#include "tests/support/ui_clicks.h"

namespace tf::game::test {
namespace {

// Root path of the main menu's shop. The quest scene has a separate canvas, "Shop Canvas", which
// the second test addresses in full.
constexpr const char* kShop = "Canvas/Shop";

// Gives each test its own settings and coin stores in a temporary folder and hands them to the
// world as services, so a test can set up the player's state before it loads a scene and read the
// stores back after a purchase. The settings written in the constructor are those of a returning
// player, which lets the menu presses in OpenShop reach the shop directly.
class ShopScenes : public tf::test::WorldFixture {
 public:
  ShopScenes() {
    settings.Open(dir / "settings.db");
    coins.Open(dir / "coins.db");
    // The world is handed pointers to members of this fixture, so they must outlive it; the
    // destructor sees to that.
    world().SetService(&settings);
    world().SetService(&coins);
    world().SetService(&folder);
    scenes().LoadSceneList();
    InstallPointerRouting(world());
    Settings::Of(world()).Set(keys::Policy, 2);
    Settings::Of(world()).Set(keys::Lang, 1);
    Settings::Of(world()).Set(keys::Started, 1);  // a returning player: the first-run walk is done
  }
  ~ShopScenes() override {
    // Members of this class are destroyed before those of the base. Without the reset here the
    // world would outlive the stores and the folder whose addresses it was given.
    world_.reset();
    scenes_.reset();
  }
  // Walks the menu as a player does: play, first character, select game, and then the shop must be
  // visible. It reloads "MainMenu" each time, so object and component pointers taken before a call
  // must be looked up again after it. A failed ASSERT leaves only this helper, not the test that
  // called it.
  void OpenShop() {
    ASSERT_TRUE(world().LoadSceneNow("MainMenu"));
    Step(2);
    Press("Canvas/Menu/MainPanel/Play");
    Press("Canvas/Menu/ChoosePlayerPnl/Character1");
    Press("Canvas/Menu/ChooseGame/SelectGameBtn");
    ASSERT_TRUE(Shown(kShop));
  }
  // True only if the object is found and it and its parents are active. A path that finds nothing
  // also gives false, so an expectation that something is hidden passes for a misspelt path too.
  bool Shown(const std::string& path) {
    GameObject* o = world().Find(path);
    return o && o->activeInHierarchy();
  }
  void Press(const std::string& path) { tf::test::ClickUi(*this, path); }
  // A missing object or Text yields a message naming the path, so a comparison fails readably
  // instead of crashing on a null pointer.
  std::string TextAt(const std::string& path) {
    GameObject* o = world().Find(path);
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "(no text at " + path + ")";
  }

  // Declared first because the folder is built from its path. Members are destroyed in reverse
  // order, so the stores go before the directory that holds their files.
  tf::test::TempDir dir;
  DataFolder folder{dir.Path()};
  SettingsStore settings;
  CoinStore coins;
};

// The 1600 coins are chosen to lie between two prices: skin 3 at 3000 must be refused and skin 2
// at 1500 must go through, leaving 100. Between opening the shop and buying, the test visits the
// quest scene to compare the skin lists by name.
TEST_F(ShopScenes, TheMenuShopShowsTheThreeCreaturesAndSaysWhatCannotBeAfforded) {
  // Ads switched off: the scene's mediation controller answers nothing, so videos are unavailable.
  Settings::Of(world()).Set(keys::AdsEnabled, 0);
  Settings::Of(world()).Set(keys::PlayerName, "Ada");
  ASSERT_TRUE(coins.AddFunds("coins", 1600));
  OpenShop();
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
  const std::string shop = kShop;
  inappurchase* s = inappurchase::ins(world());
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->playerData.size(), 3u);
  EXPECT_TRUE(Shown("ShopStage")) << "the stage shows with the shop";
  EXPECT_TRUE(Shown("ShopStage/Shark"));
  EXPECT_FALSE(Shown("ShopStage/Crocodile"));
  EXPECT_FALSE(Shown("Canvas/Menu/Background")) << "the menu's backdrop does not hide the stage";
  EXPECT_EQ(TextAt(shop + "/TopBar/PlayerNameInApp"), "Ada");
  EXPECT_EQ(TextAt(shop + "/TopBar/Coins/ScoreText"), "1600");
  EXPECT_EQ(TextAt(shop + "/Items/Skins/Item1/Tag"), "Owned");
  EXPECT_EQ(TextAt(shop + "/Items/Characters/Item2/Tag"), "2000") << "the crocodile's price";

  // The shop dresses the very models and textures the quest scene's creature carries.
  for (size_t i = 0; i < s->playerData.size(); ++i) {
    const playerSetting& c = s->playerData[i];
    ASSERT_TRUE(c.Player && c.PlayerBody && c.Bikini) << i;
    EXPECT_EQ(c.playerTexture.size(), 3u);
    EXPECT_EQ(c.Hats.size(), 3u);
    EXPECT_EQ(c.Glasses.size(), 3u);
    EXPECT_EQ(c.prices.size(), 3u);
  }
  // The quest's texture names are copied into strings here, because the next OpenShop replaces
  // this scene and its components.
  ASSERT_TRUE(world().LoadSceneNow("GamePlay"));
  Step();
  const CreatureSkins* quest = world().Find("Player")->GetComponentInChildren<CreatureSkins>(true);
  ASSERT_NE(quest, nullptr);
  std::vector<std::string> questSkins;
  for (const AssetRef& t : quest->PlayerTextures) questSkins.push_back(t.name);

  OpenShop();
  // The menu was loaded again, so the shop component has to be fetched anew; the pointer from the
  // first visit is not used past this point.
  s = inappurchase::ins(world());
  std::vector<std::string> shopSkins;
  for (const AssetRef& t : s->playerData[0].playerTexture) shopSkins.push_back(t.name);
  EXPECT_EQ(shopSkins, questSkins) << "the shark's skins are the quest player's";

  // Skin 3 costs 3000: the choice is free, paying for it is not possible with 1600.
  Press(shop + "/Items/Skins/Item3");
  StepSeconds(0.5);
  // List positions count from zero, so Item3 on the screen is entry 2 here.
  EXPECT_EQ(MaterialTexture(s->playerData[0].PlayerBody, 0), questSkins[2]);
  EXPECT_EQ(TextAt(shop + "/Bottom/Price"), "3000");
  // Paying takes two presses: PayFor leads to the purchase panel and Buy confirms. With 1600 coins
  // against a price of 3000, the confirmation ends in the video panel instead of a sale.
  Press(shop + "/Bottom/PayFor");
  Press(shop + "/BuyPnl/Buy");
  EXPECT_TRUE(Shown(shop + "/VideoPanel"));
  EXPECT_EQ(TextAt(shop + "/VideoPanel/Body"), "Not enough coins: this costs 3000, you have 1600.");
  const Button* watch = world().Find(shop + "/VideoPanel/Watch")->GetComponent<Button>();
  EXPECT_FALSE(watch->CanClick()) << "no ad controller answers: the video is unavailable, not a dead button";
  EXPECT_EQ(TextAt(shop + "/VideoPanel/Watch/Label"), "Video unavailable");
  Press(shop + "/VideoPanel/No");
  // The refused purchase must leave the balance untouched.
  EXPECT_EQ(coins.GetFunds("coins"), 1600);

  // Skin 2 costs 1500: bought, and the balance shows the change.
  Press(shop + "/Items/Skins/Item2");
  StepSeconds(0.5);
  Press(shop + "/Bottom/PayFor");
  Press(shop + "/BuyPnl/Buy");
  // 1600 - 1500 = 100, checked in the store first and then on the label.
  EXPECT_EQ(coins.GetFunds("coins"), 100);
  EXPECT_EQ(TextAt(shop + "/TopBar/Coins/ScoreText"), "100");
  // The saved choice is the zero-based position, so Item2 is stored as 1.
  EXPECT_EQ(Settings::Of(world()).Get(keys::SetTexture), 1);

  // The crocodile comes onto the platform after the swap.
  Press(shop + "/Items/Characters/Item2");
  StepSeconds(0.7);
  EXPECT_TRUE(Shown("ShopStage/Crocodile"));
  EXPECT_FALSE(Shown("ShopStage/Shark"));
  EXPECT_EQ(TextAt(shop + "/Items/Characters/Item2/Tag"), "Owned");

  Press(shop + "/Bottom/Play");
  ASSERT_TRUE(Shown(shop + "/ChooseGamePnl"));
  EXPECT_EQ(TextAt(shop + "/ChooseGamePnl/Video/Label"), "Video unavailable");
  // No videos have been counted for this player, so the press opens the counter at 0 of 5 and does
  // not start the game. The last test stores 5 under keys::Ads and the same press goes through.
  Press(shop + "/ChooseGamePnl/FreeMode");
  EXPECT_TRUE(Shown(shop + "/PopUp")) << "the free mode waits for its videos";
  EXPECT_EQ(TextAt(shop + "/PopUp/Count"), "0 / 5");
}

// Opens the shop from a running quest through the quest manager, not through the menu. This panel
// shows the balance and a video button, and its text sends the player to the main menu's shop for
// looks.
TEST_F(ShopScenes, TheShopOverAQuestSellsCoinsAndSaysWhereLooksAreChosen) {
  Settings::Of(world()).Set(keys::AdsEnabled, 0);  // no controller answers: the video is unavailable
  Settings::Of(world()).Set(keys::Tutorial, 1);
  Settings::Of(world()).Set(keys::CurrentLevel, 1);
  ASSERT_TRUE(coins.AddFunds("coins", 420));
  ASSERT_TRUE(world().LoadSceneNow("GamePlay"));
  Step(2);
  QuestManager* quest = QuestManager::ins(world());
  ASSERT_NE(quest, nullptr);
  quest->GoToShop();
  Step(2);
  ASSERT_TRUE(Shown("Shop Canvas/ShopPanel"));
  EXPECT_EQ(TextAt("Shop Canvas/ShopPanel/Balance"), "420");
  EXPECT_NE(TextAt("Shop Canvas/ShopPanel/Body").find("main menu's shop"), std::string::npos);
  const Button* video = world().Find("Shop Canvas/ShopPanel/VideoButton")->GetComponent<Button>();
  EXPECT_FALSE(video->CanClick());
  EXPECT_EQ(TextAt("Shop Canvas/ShopPanel/VideoButton/Label"), "Video unavailable");
  // The coins go straight into the store, behind the panel's back; one frame later the label must
  // read 420 + 80 = 500.
  ASSERT_TRUE(coins.AddFunds("coins", 80));
  Step();
  EXPECT_EQ(TextAt("Shop Canvas/ShopPanel/Balance"), "500") << "the balance follows the coin store";
  Press("Shop Canvas/ShopPanel/CloseButton");
  EXPECT_FALSE(Shown("Shop Canvas"));
}

// Nothing is bought here and no coins are added: choosing the skin is enough to carry it from the
// shop into the free mode.
TEST_F(ShopScenes, ASkinChosenInTheShopIsWornInTheFreeModeWithItsBonus) {
  // Meets the count of five that the free mode asks for, so no popup stands in the way.
  Settings::Of(world()).Set(keys::Ads, 5);
  Settings::Of(world()).Set(keys::Tutorial, 1);
  Settings::Of(world()).Set(keys::CurrentLevel, 1);
  OpenShop();
  const std::string shop = kShop;
  Press(shop + "/Items/Skins/Item3");
  StepSeconds(0.5);
  Press(shop + "/Bottom/Play");
  Press(shop + "/ChooseGamePnl/FreeMode");
  // The scene change may take some frames. The loop stops after ten at the latest, so a change
  // that never comes fails the next assertion instead of hanging the test.
  for (int i = 0; i < 10 && world().activeSceneName() != "GamePlay"; ++i) Step();
  ASSERT_EQ(world().activeSceneName(), "GamePlay");
  Step(2);
  QuestManager* quest = QuestManager::ins(world());
  ASSERT_NE(quest, nullptr);
  EXPECT_TRUE(quest->isFreeModeActive);
  // Item3 again means position 2, which also picks the texture compared below and the bonus of 5 *
  // 2 = 10.
  EXPECT_EQ(quest->textureValue, 2);
  ASSERT_FALSE(quest->PlayerTextures.empty());
  EXPECT_EQ(MaterialTexture(quest->PlayerSkin, 0), quest->PlayerTextures[2].name) << "the player wears skin 3";
  const StatusC* player = quest->status.Get();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->questAtk, 5 * 2) << "free mode's skin bonus";
}

}  // namespace
}  // namespace tf::game::test
