// The shop component on a small hand-made stage: two characters (skins, four hats, glasses, each
// with its own price), the panels and labels the shop drives, a coin store and a settings store in
// a temporary folder. Opening, choosing, paying, the swap routine's window, the videos and the
// free-mode gate.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/core/component_registration.h"
#include "engine/platform/settings_store.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/ad_mediation.h"
#include "tests/support/fake_ad_mediation.h"
#include "game/ads/rewarded_event.h"
#include "game/shell/settings_keys.h"
#include "game/shop/inappurchase.h"
#include "game/util/ui_glue.h"
#include "packages/coinstore/coin_store.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace tf::game::test {

// An ad controller that only records what it was asked for.
using ShopTestAds = tf::test::FakeAdMediation;

namespace {

using nlohmann::json;

// Prices: skin 0 is not free, so a Buy that acts on it shows up in the balance.
const std::vector<int> kSkinPrices = {100, 1500, 3000};
// Hat 0 and glasses 0 cost 0, unlike skin 0, so paying for either one would leave the balance
// unchanged. The tests that check a charge for hats or glasses therefore use higher indexes.
const std::vector<int> kHatPrices = {0, 200, 300, 400};
const std::vector<int> kGlassesPrices = {0, 50, 60};

// The "children" key is written only when there are children, while "components" is written even
// as an empty array. Objects start active unless the last argument says otherwise.
json Obj(const std::string& name, json components = json::array(), json children = json::array(), bool active = true) {
  json o = {{"name", name}, {"active", active}, {"components", components}};
  if (!children.empty()) o["children"] = children;
  return o;
}
// The text starts empty, so whatever a test later reads from such a label was put there after
// loading. The explicit json::array keeps the single component a list; the inner braces of key and
// value pairs become its object.
json TextObj(const std::string& name) { return Obj(name, json::array({{{"type", "Text"}, {"text", ""}}})); }
json ButtonObj(const std::string& name) {
  return Obj(name, json::array({{{"type", "Button"}}}), json::array({TextObj("Label")}));
}
// A button asking for a video, as the generated shop makes it.
json VideoButtonObj(const std::string& name) {
  // The button carries the same Label child as a plain one, and the test without an ad controller
  // reads its message from there.
  return Obj(name, json::array({{{"type", "Button"}}, {{"type", "VideoOffer"}}}), json::array({TextObj("Label")}));
}

// Character `c` ("A" or "B"): its model with body, costume, four hats and three glasses.
json Character(const std::string& c, bool shown) {
  // Hats and glasses are created inactive, so one that shows later was switched on by the shop.
  // The character's letter is part of the name, which keeps ownership apart: "HatA1" and "HatB1"
  // are different items in the settings.
  json hats = json::array(), glasses = json::array();
  for (int i = 0; i < 4; ++i) hats.push_back(Obj("Hat" + c + std::to_string(i), json::array(), json::array(), false));
  for (int i = 0; i < 3; ++i) glasses.push_back(Obj("Glass" + c + std::to_string(i), json::array(), json::array(), false));
  // Two empty materials give the mesh slots 0 and 1. On the body the tests expect the skin texture
  // in slot 0 and the hair texture in slot 1; on the costume they read slot 0.
  const json mesh = json::array({{{"type", "MeshRenderer"}, {"primitive", "Box"}, {"materials", json::array({json::object(), json::object()})}}});
  return Obj("Char" + c, json::array(),
             json::array({Obj("Body", mesh), Obj("Costume", mesh), Obj("Hats", json::array(), hats),
                          Obj("Glasses", json::array(), glasses)}),
             shown);
}

// One playerData entry, whose paths must match the tree that Character builds for the same letter.
// The array lengths must also agree with the price lists: three looks, four hats and three
// glasses.
json Setting(const std::string& c) {
  json s = {{"Player", "Stage/Char" + c}, {"PlayerBody", "Stage/Char" + c + "/Body"}, {"Bikini", "Stage/Char" + c + "/Costume"}};
  for (const char* list : {"playerTexture", "HairTextures", "BikiniTextures"}) {
    json names = json::array();
    // The first four letters of the list's key, the character and the index make the name:
    // "playerTexture" for A at 1 gives "playA1", and "BikiniTextures" gives "BikiA1". The skin
    // names double as the ownership items the tests look up.
    for (int i = 0; i < 3; ++i) names.push_back(std::string(list).substr(0, 4) + c + std::to_string(i));
    s[list] = names;
  }
  json hats = json::array(), glasses = json::array();
  for (int i = 0; i < 4; ++i) hats.push_back("Stage/Char" + c + "/Hats/Hat" + c + std::to_string(i));
  for (int i = 0; i < 3; ++i) glasses.push_back("Stage/Char" + c + "/Glasses/Glass" + c + std::to_string(i));
  s["Hats"] = hats;
  s["Glasses"] = glasses;
  s["prices"] = kSkinPrices;
  s["HatsPrices"] = kHatPrices;
  s["GlassesPrices"] = kGlassesPrices;
  return s;
}

// The stage starts inactive with character A hidden and B shown, the reverse of what an opened
// shop must present. A test that finds A in view therefore proves that opening set the stage, and
// not that the scene happened to load that way.
std::string ShopScene() {
  const json shop = {{"type", "inappurchase"},
                     {"buyy", "Shop/Buy"},
                     {"playbtn", "Shop/Play"},
                     {"BuyPnl", "Shop/BuyPnl"},
                     {"watchVideoPanel", "Shop/VideoPanel"},
                     {"popUpMsg", "Shop/PopUp"},
                     {"popUpText", "Shop/PopUp/Count"},
                     {"ChooseGamePnl", "Shop/ChooseGamePnl"},
                     {"PlatefomAnimator", "Stage/Platform"},
                     {"scoretxt", "Shop/Score"},
                     {"Playerprice", "Shop/Price"},
                     {"nameInInApp", "Shop/Name"},
                     {"stage", "Stage"},
                     {"skinTags", json::array({"Shop/Tag0", "Shop/Tag1", "Shop/Tag2"})},
                     {"shortText", "Shop/VideoPanel/Body"},
                     {"playerData", json::array({Setting("A"), Setting("B")})}};
  const json platform = {{"type", "Animator"}, {"states", json::array({{{"name", "Idle"}}, {{"name", "Move"}}})}};
  const json scene = {
      {"objects",
       json::array({Obj("Stage", json::array(),
                        json::array({Obj("Platform", json::array({platform})), Character("A", false), Character("B", true)}),
                        false),
                    Obj("Shop", json::array({shop}),
                        json::array({ButtonObj("Buy"), ButtonObj("Play"), Obj("BuyPnl", json::array(), json::array(), false),
                                     Obj("VideoPanel", json::array(), json::array({TextObj("Body"), VideoButtonObj("Watch")}), false),
                                     Obj("PopUp", json::array(), json::array({TextObj("Count")}), false),
                                     Obj("ChooseGamePnl", json::array(), json::array(), false), TextObj("Score"),
                                     TextObj("Price"), TextObj("Name"), TextObj("Tag0"), TextObj("Tag1"), TextObj("Tag2")}))})}};
  return scene.dump();
}

// The temporary folder and both stores belong to the fixture, not to the world, so saved choices
// and coins outlast ResetWorld. That is what makes a second visit possible inside one test, while
// each test still starts from its own empty folder.
class Shop : public tf::test::WorldFixture {
 public:
  Shop() {
    settings.Open(dir / "settings.db");
    coins.Open(dir / "coins.db");
    Attach();
  }
  // The world is inherited, so left alone it would be destroyed after this class's own members.
  // Resetting it here ends it while the settings and coin stores it points at still exist.
  ~Shop() override {
    world_.reset();
    scenes_.reset();
  }
  // Services are set on a particular world, so this must run again after each ResetWorld and
  // before Open, whose first frame already reads the settings and the balance.
  void Attach() {
    world().SetService(&settings);
    world().SetService(&coins);
  }
  /// Opens the shop: loads the stage and panel and runs the first frame (the opening step).
  inappurchase& Open(bool withAds = false) {
    // The ad controller is made before the scene loads, so it is already present when the shop's
    // opening step runs.
    if (withAds) Make("Ads")->AddComponent<ShopTestAds>();
    LoadJson(ShopScene());
    Step();
    shop = world().FindObjectOfType<inappurchase>();
    EXPECT_NE(shop, nullptr);
    return *shop;
  }
  /// A second visit: a fresh world over the same saves.
  inappurchase& Reopen() {
    // References and pointers from an earlier Open belong to the world that ends here; use only
    // the returned one afterwards. The new visit has no ad controller, since Open is called with
    // its default.
    ResetWorld();
    Attach();
    return Open();
  }
  Settings Keys() { return Settings::Of(world()); }
  int Owned(const std::string& item) { return Keys().Get(keys::ItemOwned(item)); }
  // This asks for visibility through the whole parent chain: an active hat under a hidden
  // character counts as not shown. A path that finds nothing also gives false.
  bool Shown(const std::string& path) {
    GameObject* o = world().Find(path);
    return o && o->activeInHierarchy();
  }
  // A missing object or label yields a message with the path instead of a null access, so a failed
  // comparison names what was not found.
  std::string TextOf(const std::string& path) {
    GameObject* o = world().Find(path);
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "(no text at " + path + ")";
  }
  std::string Material(const std::string& path, int slot) {
    GameObject* o = world().Find(path);
    return MaterialTexture(ObjectRef(o), slot);
  }
  // The store is changed by the difference to the wanted balance: going from 0 to 1499 adds 1499.
  // The ASSERT leaves only this helper when it fails; the calling test runs on.
  void SetCoins(int64_t amount) {
    ASSERT_TRUE(AddCoins(world(), amount - Coins(world())));
    Step();  // the shop reads the balance every frame
  }

  // Members are destroyed in reverse order, so the stores, whose files lie in this folder, go
  // before the folder itself.
  tf::test::TempDir dir;
  SettingsStore settings;
  CoinStore coins;
  inappurchase* shop = nullptr;
};

TEST_F(Shop, TheFirstOpeningOnANewInstallOwnsTheFirstLooksAndClearsTheChoice) {
  // Leftovers of an earlier visit's choice must not reach the quest.
  for (const IntKey& k : {keys::SetTexture, keys::SetHat, keys::SetGlasses}) settings.SetInt(std::string(k.name), 2);
  settings.SetString(std::string(keys::PlayerName.name), "Finn");
  // The coins are added before Open, so the first frame must already show 750.
  ASSERT_TRUE(coins.AddFunds("coins", 750));
  inappurchase& s = Open();

  EXPECT_EQ(Owned("playA0"), 1);
  EXPECT_EQ(Owned("HatA0"), 1);
  EXPECT_EQ(Owned("GlassA0"), 1);
  EXPECT_EQ(Owned("playA1"), 0) << "nothing else is owned";
  EXPECT_EQ(Owned("playB0"), 0);
  EXPECT_EQ(Owned("HatA1"), 0);
  for (const IntKey& k : {keys::SetTexture, keys::SetHat, keys::SetGlasses}) EXPECT_EQ(Keys().Get(k), 0) << k.name;

  EXPECT_TRUE(Shown("Stage/CharA")) << "the stage opens with the shop, character 0 in view";
  EXPECT_FALSE(Shown("Stage/CharB"));
  EXPECT_TRUE(Shown("Stage/CharA/Hats/HatA0"));
  EXPECT_TRUE(Shown("Stage/CharA/Glasses/GlassA0"));
  EXPECT_EQ(Material("Stage/CharA/Body", 0), "playA0");
  EXPECT_EQ(Material("Stage/CharA/Body", 1), "HairA0");
  EXPECT_EQ(Material("Stage/CharA/Costume", 0), "BikiA0");
  EXPECT_EQ(TextOf("Shop/Name"), "Finn");
  EXPECT_EQ(TextOf("Shop/Score"), "750");
  EXPECT_EQ(s.scorecount, 750);
  EXPECT_TRUE(Shown("Shop/Play"));
  EXPECT_FALSE(Shown("Shop/Buy"));
  EXPECT_EQ(TextOf("Shop/Tag0"), "Owned");
  EXPECT_EQ(TextOf("Shop/Tag1"), "1500") << "an item not owned shows its price";
  EXPECT_EQ(inappurchase::ins(world()), &s);

  world().Find("Shop")->SetActive(false);
  EXPECT_FALSE(Shown("Stage")) << "the stage goes with the shop";
}

TEST_F(Shop, ChoosingSkinTwoOwnsItAndTheNextOpeningResetsTheChoice) {
  inappurchase& s = Open();
  s.close();  // Buy shown, Play hidden: the choice must bring Play back
  s.ChooseTexture(2);
  // No frame has run since the choice, so ownership, the saved index, the buttons and the price
  // are all written by ChooseTexture itself. Only the model waits for the swap routine.
  EXPECT_EQ(Owned("playA2"), 1);
  EXPECT_EQ(Keys().Get(keys::SetTexture), 2);
  EXPECT_TRUE(Shown("Shop/Play"));
  EXPECT_FALSE(Shown("Shop/Buy"));
  EXPECT_EQ(TextOf("Shop/Price"), "3000");
  EXPECT_EQ(TextOf("Shop/Tag2"), "Owned");
  // Half a second outlasts the skin's 0.4 s swap.
  StepSeconds(0.5);
  EXPECT_EQ(s.textureNo, 2);
  EXPECT_EQ(Material("Stage/CharA/Body", 0), "playA2");
  EXPECT_EQ(Material("Stage/CharA/Body", 1), "HairA2");
  EXPECT_EQ(Material("Stage/CharA/Costume", 0), "BikiA2");

  inappurchase& again = Reopen();
  EXPECT_EQ(Keys().Get(keys::SetTexture), 0) << "a look reaches the quest only when chosen in this visit";
  EXPECT_EQ(Owned("playA2"), 1) << "what was owned stays owned";
  EXPECT_EQ(again.textureNo, 0);
  EXPECT_EQ(Material("Stage/CharA/Body", 0), "playA0");
}

TEST_F(Shop, AHatOrGlassesChoiceIsWrittenAtOnceAndSwapsTheModel) {
  struct Case {
    const char* what;
    void (inappurchase::*choose)(int32_t);
    IntKey key;
    int index;
    std::string chosen, previous;
    const char* price;
  };
  const Case cases[] = {
      {"hat", &inappurchase::ChooseHat, keys::SetHat, 3, "Stage/CharA/Hats/HatA3", "Stage/CharA/Hats/HatA0", "400"},
      {"glasses", &inappurchase::ChooseGlasses, keys::SetGlasses, 2, "Stage/CharA/Glasses/GlassA2",
       "Stage/CharA/Glasses/GlassA0", "60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The hat case leaves its choice in the settings store, which survives the reset; opening the
    // shop clears the choice again before the glasses case.
    ResetWorld();
    Attach();
    inappurchase& s = Open();
    (s.*c.choose)(c.index);  // no frame in between: written at once
    EXPECT_EQ(Keys().Get(c.key), c.index);
    // A hat or pair of glasses is recorded under its object's name, here "HatA3" or "GlassA2".
    EXPECT_EQ(Owned(world().Find(c.chosen)->name()), 1);
    EXPECT_TRUE(Shown(c.chosen));
    EXPECT_FALSE(Shown(c.previous));
    EXPECT_EQ(TextOf("Shop/Price"), c.price);
    EXPECT_TRUE(Shown("Shop/Play"));
    EXPECT_EQ(s.PriceInView(), std::stoi(c.price)) << "Buy now acts on it";
  }
}

TEST_F(Shop, BuyingPaysExactlyThePriceAndOneCoinShortOffersAVideoInstead) {
  struct Case {
    const char* what;
    int64_t balance;
    bool buys;
  };
  for (const Case& c : {Case{"exactly the price", 1500, true}, Case{"one coin short", 1499, false}}) {
    SCOPED_TRACE(c.what);
    ResetWorld();
    Attach();
    inappurchase& s = Open();
    SetCoins(c.balance);
    s.ChooseTexture(1);
    StepSeconds(0.5);  // the swap: skin 1 is in view
    // ChooseTexture has already saved 1. Putting 0 back lets the checks below tell the two
    // outcomes apart: a purchase writes 1 again, and a refused one leaves 0.
    Keys().Set(keys::SetTexture, 0);
    s.openBuyPnl();
    EXPECT_TRUE(Shown("Shop/BuyPnl"));
    s.openbuyy();
    EXPECT_FALSE(Shown("Shop/BuyPnl"));
    if (c.buys) {
      EXPECT_EQ(coins.GetFunds("coins"), 0);
      EXPECT_EQ(s.scorecount, 0);
      EXPECT_EQ(TextOf("Shop/Score"), "0") << "the balance change shows at once";
      EXPECT_EQ(Keys().Get(keys::SetTexture), 1);
      EXPECT_EQ(Keys().Get(keys::PlayerNo), 0);
      EXPECT_FALSE(Shown("Shop/VideoPanel"));
    } else {
      EXPECT_EQ(coins.GetFunds("coins"), 1499) << "nothing is charged";
      EXPECT_TRUE(Shown("Shop/VideoPanel"));
      EXPECT_EQ(TextOf("Shop/VideoPanel/Body"), "Not enough coins: this costs 1500, you have 1499.");
      EXPECT_EQ(Keys().Get(keys::SetTexture), 0);
    }
  }
}

TEST_F(Shop, BuyPaysForWhatIsInViewWithoutTestingTheBalance) {
  inappurchase& s = Open();
  SetCoins(250);
  // Hat 2 costs 300, so 250 coins become -50. Glasses 1 then cost 50 and bring it to -100: the
  // second buy charges for the latest choice alone, not for the hat again.
  s.ChooseHat(2);
  s.buy();
  EXPECT_EQ(coins.GetFunds("coins"), -50) << "buy itself never tests; openbuyy does";
  EXPECT_TRUE(logs.Contains("hat --> HatA2"));
  s.ChooseGlasses(1);
  s.buy();
  EXPECT_EQ(coins.GetFunds("coins"), -100);
  EXPECT_EQ(Keys().Get(keys::SetGlasses), 1);
  EXPECT_TRUE(logs.Contains("Glasses --> GlassA1"));
}

TEST_F(Shop, DuringTheSwapBuyStillActsOnTheItemBeforeTheChange) {
  inappurchase& s = Open();
  SetCoins(10000);
  s.ChooseTexture(2);
  StepSeconds(0.3);  // inside the skin's 0.4 s
  EXPECT_EQ(s.textureNo, 0);
  EXPECT_EQ(Material("Stage/CharA/Body", 0), "playA0") << "the old skin is still on";
  s.openbuyy();
  EXPECT_EQ(coins.GetFunds("coins"), 10000 - kSkinPrices[0]) << "skin 0, the one in view, is paid for";
  EXPECT_EQ(Keys().Get(keys::SetTexture), 0) << "and becomes the choice";
  // In total 0.5 s have passed since the choice, beyond the 0.4 s. Buying halfway did not stop the
  // swap, so skin 2 arrives and the second purchase takes 3000, leaving 10000 - 100 - 3000 = 6900.
  StepSeconds(0.2);
  EXPECT_EQ(s.textureNo, 2);
  s.openbuyy();
  EXPECT_EQ(coins.GetFunds("coins"), 10000 - kSkinPrices[0] - kSkinPrices[2]);

  // A character swap: within 0.3 s the old character is still the one a hat choice refers to.
  s.ChoosePlayer(1);
  EXPECT_EQ(Owned("playB0"), 1) << "its first skin is owned at once";
  StepSeconds(0.25);
  EXPECT_EQ(s.p, 0);
  s.ChooseHat(1);
  EXPECT_TRUE(Shown("Stage/CharA/Hats/HatA1")) << "the hat went on the character still in view";
  EXPECT_EQ(Owned("HatA1"), 1);
  EXPECT_EQ(Owned("HatB1"), 0);
  StepSeconds(0.1);  // 0.35 s: the old one is gone, the new one not yet shown
  EXPECT_EQ(s.p, 1);
  // Skin 2 was on character A, yet the new character starts at its first skin.
  EXPECT_EQ(s.textureNo, 0);
  EXPECT_FALSE(Shown("Stage/CharA"));
  EXPECT_FALSE(Shown("Stage/CharB"));
  StepSeconds(0.2);
  EXPECT_TRUE(Shown("Stage/CharB"));
  EXPECT_EQ(Material("Stage/CharB/Body", 0), "playB0");
}

TEST_F(Shop, TheCoinVideoPaysExactlyAThousandAndTheFreeModeVideoCountsOne) {
  inappurchase& s = Open(/*withAds=*/true);
  ShopTestAds* ads = world().FindObjectOfType<ShopTestAds>();
  SetCoins(5);
  s.getCoins();
  Step();
  EXPECT_TRUE(Shown("Shop/VideoPanel"));
  Button* watch = world().Find("Shop/VideoPanel/Watch")->GetComponent<Button>();
  ASSERT_NE(watch, nullptr);
  EXPECT_TRUE(watch->interactable) << "with an ad controller the video can be asked for";
  s.watchVideo(1);
  EXPECT_FALSE(Shown("Shop/VideoPanel"));
  EXPECT_EQ(ads->rewardedSlots, std::vector<int32_t>{inappurchase::kRewardedSlot});
  // The fake controller only records the request, so the test raises the finished-video event
  // itself. The argument 1 given to watchVideo marks the coin video, and 2 below marks the
  // free-mode one.
  RewardedVideoEvent::Of(world()).Raise();
  EXPECT_EQ(coins.GetFunds("coins"), 1005);
  EXPECT_EQ(TextOf("Shop/Score"), "1005");

  Keys().Set(keys::Ads, 2);
  s.GoToFreeMode(1);  // locked: the pop-up and its 4 s timer
  EXPECT_TRUE(Shown("Shop/PopUp"));
  s.watchVideo(2);
  RewardedVideoEvent::Of(world()).Raise();
  EXPECT_EQ(Keys().Get(keys::Ads), 3);
  EXPECT_EQ(s.popUpText->text, "3 / 5");
  EXPECT_FALSE(Shown("Shop/PopUp")) << "the count is updated and the pop-up closes";
  EXPECT_EQ(coins.GetFunds("coins"), 1005) << "a free-mode video pays no coins";

  s.adNo = 7;
  RewardedVideoEvent::Of(world()).Raise();
  EXPECT_EQ(Keys().Get(keys::Ads), 3);
  EXPECT_EQ(coins.GetFunds("coins"), 1005) << "a video the shop did not ask for grants nothing";

  // With 1 set, this event would pay a thousand coins if the shop were listening, so the unchanged
  // balance is due to the shop being inactive.
  s.adNo = 1;
  world().Find("Shop")->SetActive(false);
  RewardedVideoEvent::Of(world()).Raise();
  EXPECT_EQ(coins.GetFunds("coins"), 1005) << "a hidden shop hears no videos";
}

TEST_F(Shop, WithoutAnAdControllerTheVideoButtonsSaySoAndCannotBePressed) {
  inappurchase& s = Open();
  s.getCoins();  // the video panel opens
  Step();
  Button* watch = world().Find("Shop/VideoPanel/Watch")->GetComponent<Button>();
  ASSERT_NE(watch, nullptr);
  EXPECT_FALSE(watch->interactable);
  EXPECT_EQ(watch->GetComponentInChildren<Text>(true)->text, "Video unavailable");
  s.watchVideo(1);  // a press that reached it anyway: nothing to ask, nothing granted
  EXPECT_TRUE(logs.Contains("shop: no ad mediation controller"));
  EXPECT_EQ(coins.GetFunds("coins"), 0);
}

TEST_F(Shop, TheFreeModeOpensAtExactlyFiveVideos) {
  struct Case {
    int ads;
    bool opens;
  };
  for (const Case& c : {Case{4, false}, Case{5, true}, Case{6, false}}) {
    SCOPED_TRACE(c.ads);
    ResetWorld();
    Attach();
    scenes().LoadSceneList();
    Keys().Set(keys::Ads, c.ads);
    // The case with five videos leaves free mode at 1 in the shared store, so it has to be cleared
    // before the case with six.
    Keys().Set(keys::FreeMode, 0);
    inappurchase& s = Open();
    s.GoToFreeMode(1);
    Step();
    if (c.opens) {
      EXPECT_EQ(Keys().Get(keys::FreeMode), 1);
      EXPECT_EQ(world().activeSceneName(), "Loading");
      // The shop's scene has been replaced by now, so the pop-up checks below, which use the shop,
      // do not apply.
      continue;
    }
    EXPECT_EQ(Keys().Get(keys::FreeMode), 0);
    EXPECT_NE(world().activeSceneName(), "Loading");
    EXPECT_TRUE(Shown("Shop/PopUp"));
    EXPECT_EQ(TextOf("Shop/PopUp/Count"), std::to_string(c.ads) + " / 5");
    s.GoToFreeMode(1);  // pressed again while it shows: no second timer
    // 3.9 s plus the frame before it stays under the pop-up's 4 s, and the further 0.2 s goes past
    // it.
    StepSeconds(3.9);
    EXPECT_TRUE(Shown("Shop/PopUp"));
    StepSeconds(0.2);
    EXPECT_FALSE(Shown("Shop/PopUp")) << "up for 4 s";
  }

  ResetWorld();
  Attach();
  scenes().LoadSceneList();
  // Free mode starts on, so the 0 checked below must have been written by the call. The video
  // count left by the last case is 6, which does not unlock free mode, yet asking for mode 0 goes
  // to the level selection regardless.
  Keys().Set(keys::FreeMode, 1);
  Open().GoToFreeMode(0);
  Step();
  EXPECT_EQ(Keys().Get(keys::FreeMode), 0);
  EXPECT_EQ(world().activeSceneName(), "LevelSelection");
}

}  // namespace
}  // namespace tf::game::test
