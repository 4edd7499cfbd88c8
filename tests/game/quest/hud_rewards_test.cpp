// The quest HUD: pause and resume, home, the shop overlay, the rewarded-video rewards (revive,
// extra time, double coins), the paid revive, the objective panel and tray, and the store page.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/platform/open_url.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/core/component_registration.h"
#include "game/ads/ad_mediation.h"
#include "tests/support/fake_ad_mediation.h"
#include "game/ads/rewarded_event.h"
#include "game/quest/quest_open_close.h"
#include "game/quest/revive_offer.h"
#include "tests/game/quest/quest_fixture.h"

namespace tf::game::test {
namespace {

// The HUD pieces the compact quest scene leaves out.
constexpr const char* kHud = R"({"objects": [
  {"name": "HUD", "children": [
    {"name": "Resume", "components": [{"type": "Image"}, {"type": "Button", "interactable": false}]},
    {"name": "Next", "components": [{"type": "Image"}, {"type": "Button", "interactable": false}]},
    {"name": "Energy", "components": [{"type": "Image", "fillAmount": 0.25}, {"type": "Button", "interactable": false}]},
    {"name": "Double", "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "MainCanvas"}, {"name": "PopUpCanvas"}, {"name": "IAPCanvas", "active": false},
    {"name": "Objectives", "components": [{"type": "Animator",
      "parameters": [{"name": "Open", "type": "Bool", "defaultValue": 1}], "states": [{"name": "Shown"}]}]},
    {"name": "Tray", "components": [{"type": "Animator",
      "states": [{"name": "Still"}, {"name": "QuestSlide"}, {"name": "QuestSlideR"}]},
      {"type": "questOpenClose", "questTray": ["ui/tray-open", "ui/tray-closed"], "openCloseBtn": "HUD/TrayButton"}]},
    {"name": "TrayButton", "components": [{"type": "Image", "sprite": "ui/tray-open"}, {"type": "Button"}]}
  ]},
  {"name": "Model", "components": [{"type": "Animator",
    "parameters": [{"name": "Revive", "type": "Trigger"}], "states": [{"name": "Idle"}]}]}
]})";

// Runs the compact quest scene with the extra HUD pieces of kHud attached. Start loads the level,
// adds and wires the HUD, then finishes the briefing and starts the quest; DieInQuest builds on it
// to reach the revive offer. The tests then call the controller directly or by message, step time
// and read panels, buttons, coins and tags. Each test begins with Start or DieInQuest, since
// `quest` and the HUD paths do not exist before that.
class QuestHud : public QuestFixture {
 public:
  /// Starts quest `level` (1-based) of `quests` and wires the HUD pieces to the controller.
  void Start(const std::string& quests, const std::vector<std::vector<std::string>>& enemies, int level = 1) {
    // Comes first because it creates the controller and the player that the lines below wire
    // together.
    LoadQuestLevel(quests, enemies, level);
    ASSERT_NE(quest, nullptr);
    LoadJson(kHud, "hud");
    // Moved under the player so its Animator can be reached as Player/Model; the revive tests read
    // the Revive trigger there.
    FindAny("Model")->transform().SetParent(FindAny("Player"));
    // The references are set by hand, and before the quest starts, so the running controller
    // already has them. Resume, Next and Energy begin non-interactable in kHud, so a test that
    // finds one enabled knows the controller did it.
    quest->resumeBtn = ButtonAt("HUD/Resume");
    quest->nextLevelBtn = ButtonAt("HUD/Next");
    quest->EnergyBallAttackBtn = ButtonAt("HUD/Energy");
    quest->DblRwrd = ButtonAt("HUD/Double");
    quest->MainCanvas = FindAny("HUD/MainCanvas");
    quest->PopUpCanvas = FindAny("HUD/PopUpCanvas");
    quest->IAPCanvas = FindAny("HUD/IAPCanvas");
    FinishBriefing();
    quest->StartGame();
  }
  /// Starts a timed kill quest and lets the player die: the revive offer shows.
  void DieInQuest(int level = 1, int questCount = 2) {
    // Builds the quest list as JSON text, putting a comma before each entry but the first. For two
    // quests it gives Level0 and Level1, each with one creature "A", one kill to make and 60
    // seconds. Nobody kills the creature, so the quest is still open when the player dies.
    std::string quests = "[";
    std::vector<std::vector<std::string>> enemies;
    for (int i = 0; i < questCount; ++i) {
      quests += std::string(i ? "," : "") + R"({"Level": "Levels/Level)" + std::to_string(i) +
                R"(", "Objective": "x", "KillsInLevel": 1, "TimeToComplete": 60})";
      enemies.push_back({"A"});
    }
    Start(quests + "]", enemies, level);
    Step(5);
    // Far more than the player's health, so one hit is enough whatever the defence takes off.
    Player().OnDamage(100000, Elementala::Normal);
    ASSERT_TRUE(Shown("UI/Revive"));
    ASSERT_EQ(FindAny("Player")->tag(), "Untagged");
  }
  Button* ButtonAt(const std::string& path) { return FindAny(path)->GetComponent<Button>(); }
  StatusC& Player() { return *FindAny("Player")->GetComponent<StatusC>(); }
  // Adds the difference, which may be negative: going from 1000 to 999 adds -1. The result is an
  // absolute amount whatever an earlier case left in the store.
  void SetCoins(int64_t amount) { AddCoins(world(), amount - Coins(world())); }
  /// Asks for the video of reward `kind` and lets it complete.
  void WatchVideo(int kind) {
    // The request must come before the completion: the controller notes which reward is pending,
    // and a completion with none pending grants nothing. Kind 1 revives, 2 pays the run's coins
    // again and 3 adds time.
    quest->WatchVideoForReviveAndReward(kind);
    RewardedVideoEvent::Of(world()).Raise();
  }
  /// A fresh world over the same stores (for tables of whole quests).
  void FreshWorld() {
    // The loader is built on the new world, so the world is replaced first. The stores are
    // attached again rather than recreated, which means coins and settings carry over from the
    // case before; SetCoins is there to level that out.
    world_ = std::make_unique<World>(kSeed);
    scenes_ = std::make_unique<SceneLoader>(*world_, DefaultContentRoot());
    world_->time().SetFixedDeltaTime(kFrameTime);
    world_->SetSceneSource(scenes_.get());
    world().SetService(&settings);
    world().SetService(&coins);
    world().SetService(&folder);
  }
};

/// Installs a recording browser for one test and puts the previous opener back.
class RecordingBrowser {
 public:
  // The lambda keeps a pointer to this object, so the object must stay where it is while
  // installed. `opened` is declared before `previous_` and therefore already exists when the
  // lambda goes in. The value of `accept` is what the caller sees as the browser's answer.
  explicit RecordingBrowser(bool accept = true)
      : previous_(platform::SetUrlOpener([this, accept](std::string_view url) {
          opened.emplace_back(url);
          return accept;
        })) {}
  // Also runs when an ASSERT leaves the test early, so the recorder never stays installed with a
  // dangling pointer.
  ~RecordingBrowser() { platform::SetUrlOpener(std::move(previous_)); }
  std::vector<std::string> opened;

 private:
  platform::UrlOpener previous_;
};

// --- Pause, resume, home ------------------------------------------------------------------------

TEST_F(QuestHud, PauseFreezesTimeOnceThePauseScreenHasOpenedAndResumeRestoresIt) {
  // One creature and one kill keep the quest running for the whole test; the empty second entry is
  // a quest after it with no creatures.
  Start(R"([{"Level": "Levels/Level0", "Objective": "x", "KillsInLevel": 1, "TimeToComplete": 30}, {}])", {{"A"}, {}});
  Step(10);
  quest->Pause();
  EXPECT_TRUE(Shown("UI/Pause"));
  EXPECT_FALSE(ButtonAt("UI/PauseButton")->interactable);
  EXPECT_FALSE(Shown("UI/Map"));
  EXPECT_FALSE(Shown("UI/GameBtns"));
  EXPECT_EQ(FindAny("Player")->tag(), "Untagged");
  // Frames, not seconds: game time stops with the freeze.
  Step(27);
  EXPECT_FLOAT_EQ(world().time().timeScale(), 1) << "time runs while the pause screen opens";
  EXPECT_FALSE(ButtonAt("HUD/Resume")->interactable);
  // The freeze is due between frame 27, where time still runs, and frame 33, where it has stopped
  // and Resume can be pressed.
  Step(6);
  EXPECT_FLOAT_EQ(world().time().timeScale(), 0);
  EXPECT_TRUE(ButtonAt("HUD/Resume")->interactable);

  const float frozen = quest->timeLeft;
  Step(120);
  EXPECT_FLOAT_EQ(quest->timeLeft, frozen) << "the countdown stops under the pause screen";

  quest->Resume();
  EXPECT_FLOAT_EQ(world().time().timeScale(), 1);
  EXPECT_FALSE(Shown("UI/Pause"));
  EXPECT_TRUE(Shown("UI/Map"));
  EXPECT_TRUE(Shown("UI/GameBtns"));
  EXPECT_EQ(FindAny("Player")->tag(), "Player");
  EXPECT_TRUE(ButtonAt("UI/PauseButton")->interactable);
  Step(30);
  // The countdown goes on from the frozen value: it has dropped again, and by no less than the
  // time played since Resume.
  EXPECT_LT(quest->timeLeft, frozen - 0.4f);
}

// Resume comes 0.2 seconds in, while the pause screen is still opening. The extra second goes well
// past the end of that opening, so a freeze still pending would show up. The Resume button staying
// disabled shows that the end of the opening never took effect.
TEST_F(QuestHud, ResumingBeforeThePauseScreenHasOpenedLeavesTimeRunning) {
  Start(R"([{"Level": "Levels/Level0", "Objective": "x", "KillsInLevel": 1}, {}])", {{"A"}, {}});
  quest->Pause();
  StepSeconds(0.2);
  quest->Resume();
  StepSeconds(1);
  EXPECT_FLOAT_EQ(world().time().timeScale(), 1);
  EXPECT_FALSE(ButtonAt("HUD/Resume")->interactable);
}

TEST_F(QuestHud, PauseToResumeClosesThePauseScreenAfterOneSecond) {
  Start(R"([{"Level": "Levels/Level0", "Objective": "x", "KillsInLevel": 1}, {}])", {{"A"}, {}});
  // The paused look is set up by hand instead of through Pause, so no freeze is pending and the
  // one-second wait can run on game time. The checks at 0.9 and 1.1 seconds bracket it.
  SetShown(quest->pausePanel, true);
  SetShown(quest->GameBtns, false);
  SetInteractable(quest->pauseBtn, false);
  quest->gameObject().SendMessage("pauseToResume");
  StepSeconds(0.9);
  EXPECT_TRUE(Shown("UI/Pause"));
  StepSeconds(0.2);
  EXPECT_FALSE(Shown("UI/Pause"));
  EXPECT_TRUE(Shown("UI/GameBtns"));
  EXPECT_TRUE(ButtonAt("UI/PauseButton")->interactable);
}

TEST_F(QuestHud, GotoHomeFallsBackToTheLevelGridWithoutAMainMenu) {
  // A list without a main menu (a tool's or a test's); the game's own list starts with one.
  scenes().AddSceneFromString("LevelSelection", R"({"objects": [{"name": "Grid"}]})");
  Start(R"([{"Level": "Levels/Level0", "Objective": "x", "KillsInLevel": 1}, {}])", {{"A"}, {}});
  quest->Pause();
  // More than the 33 frames after which the pause test above finds time stopped, so leaving for
  // home starts from a frozen world.
  Step(36);
  ASSERT_FLOAT_EQ(world().time().timeScale(), 0);
  quest->GotoHome();
  // Time is restored within the call itself, while the scene change is seen one frame later.
  EXPECT_FLOAT_EQ(world().time().timeScale(), 1);
  EXPECT_TRUE(logs.Contains("no main menu scene", LogLevel::Info));
  Step(1);
  EXPECT_EQ(world().activeSceneName(), "LevelSelection");
}

// With both menus possible the main menu wins, and the fallback message must not be logged. The
// failure panel is shown by hand to see that going home closes it.
TEST_F(QuestHud, GotoHomeLoadsTheMainMenuWhenTheSceneListHasIt) {
  scenes().AddSceneFromString("MainMenu", R"({"objects": [{"name": "Menu"}]})");
  Start(R"([{"Level": "Levels/Level0", "Objective": "x", "KillsInLevel": 1}, {}])", {{"A"}, {}});
  SetShown(quest->FailurePanel, true);
  quest->GotoHome();
  EXPECT_FALSE(Shown("UI/Failure"));
  Step(1);
  EXPECT_EQ(world().activeSceneName(), "MainMenu");
  EXPECT_FALSE(logs.Contains("no main menu scene"));
}

// --- Shop ---------------------------------------------------------------------------------------

TEST_F(QuestHud, ClosingTheShopOverAnEndOrOfferScreenKeepsTheMapHiddenAndThePlayerUntagged) {
  Start(R"([{"Level": "Levels/Level0", "Objective": "x", "KillsInLevel": 1}, {}])", {{"A"}, {}});
  // The empty last entry stands for no end or offer screen, which means play is still going on.
  for (const char* screen : {"UI/Failure", "UI/Success", "UI/Revive", ""}) {
    SCOPED_TRACE(screen);
    // Shows the panel whose path matches and hides the other two; the empty entry matches none, so
    // all three are hidden.
    for (const char* p : {"UI/Failure", "UI/Success", "UI/Revive"}) FindAny(p)->SetActive(std::string(screen) == p);
    // The round before may have left the player untagged. Tagging it again makes sure that the
    // untagging checked below is the work of GoToShop.
    quest->TagPlayer(true);
    quest->GoToShop();
    EXPECT_TRUE(Shown("HUD/IAPCanvas"));
    EXPECT_FALSE(Shown("HUD/MainCanvas"));
    EXPECT_FALSE(Shown("HUD/PopUpCanvas"));
    EXPECT_FALSE(Shown("UI/Map"));
    EXPECT_EQ(FindAny("Player")->tag(), "Untagged");
    quest->CloseShop();
    EXPECT_FALSE(Shown("HUD/IAPCanvas"));
    EXPECT_TRUE(Shown("HUD/MainCanvas"));
    EXPECT_TRUE(Shown("HUD/PopUpCanvas"));
    // Closing the shop brings back the map and the Player tag just for the empty entry. Over an
    // end or offer screen both stay away, since the quest is not being played.
    const bool playing = std::string(screen).empty();
    EXPECT_EQ(Shown("UI/Map"), playing);
    EXPECT_EQ(FindAny("Player")->tag(), playing ? "Player" : "Untagged");
  }
}

// --- Revive -------------------------------------------------------------------------------------

TEST_F(QuestHud, ReviveHealsByShareOfTheMaximaAndPaysAThousandCoinsWhenPaid) {
  struct Case {
    const char* name;
    bool paid;
    int64_t coinsBefore;
    bool revived;
    int32_t health, mana;
    int64_t coinsAfter;
  };
  // With maxima of 150 and 75, the video gives 40 percent (60 and 30) and paying gives 70 percent
  // (105 and 52.5, cut to 52). With 999 coins nothing is healed and nothing is taken.
  const Case cases[] = {
      {"video", false, 0, true, 60, 30, 0},
      {"paid with exactly enough", true, 1000, true, 105, 52, 0},
      {"paid one coin short", true, 999, false, 0, 0, 999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshWorld();
    DieInQuest();
    StatusC& s = Player();
    // The maxima are chosen so that the two shares differ clearly and the paid mana does not come
    // out whole, which shows how it is rounded. Health and mana start from 0 so the checks see
    // just what the revive gives.
    s.maxHealth = 150;
    s.maxMana = 75;
    s.health = 0;
    s.mana = 0;
    ASSERT_TRUE(s.dead);
    SetCoins(c.coinsBefore);
    // Payment goes in as an integer message argument, where 1 means paid. The video case ends in
    // the unpaid form once its completion arrives.
    if (c.paid) quest->gameObject().SendMessage("RevivePlayer", int32_t{1});
    else WatchVideo(1);

    EXPECT_EQ(s.health, c.health);
    EXPECT_FLOAT_EQ(s.mana, static_cast<float>(c.mana));
    EXPECT_EQ(Coins(world()), c.coinsAfter);
    EXPECT_EQ(s.dead, !c.revived);
    EXPECT_EQ(Shown("UI/Revive"), !c.revived);
    EXPECT_EQ(Shown("UI/Map"), c.revived);
    EXPECT_EQ(Shown("UI/GameBtns"), c.revived);
    EXPECT_EQ(FindAny("Player")->tag(), c.revived ? "Player" : "Untagged");
    EXPECT_EQ(ButtonAt("UI/PauseButton")->interactable, c.revived);
    EXPECT_EQ(FindAny("Player/Model")->GetComponent<Animator>()->IsTriggerSet("Revive"), c.revived);
    // The special attack is ready again after a revive.
    EXPECT_FLOAT_EQ(FindAny("HUD/Energy")->GetComponent<Image>()->fillAmount, c.revived ? 1.0f : 0.25f);
    EXPECT_EQ(ButtonAt("HUD/Energy")->interactable, c.revived);
    if (c.revived) {
      // The score shown as the total has to follow the coins left after payment, not the amount
      // before it.
      EXPECT_EQ(quest->TotalScore, c.coinsAfter);
    }
  }
}

// Each amount is tried as it stands and again with one more coin, so the row with 999 crosses the
// price while the offer is open.
TEST_F(QuestHud, TheReviveOfferShowsPriceAndBalanceAndItsCoinButtonNeedsTheFullPrice) {
  struct Case {
    int64_t coins;
    bool pressable;
  };
  for (const Case c : {Case{0, false}, Case{999, false}, Case{1000, true}, Case{4321, true}}) {
    SCOPED_TRACE(c.coins);
    FreshWorld();
    SetCoins(c.coins);
    DieInQuest();
    LoadJson(R"({"objects": [{"name": "Offer", "children": [
      {"name": "Coins", "components": [{"type": "Image"}, {"type": "Button"}]},
      {"name": "Price", "components": [{"type": "Text"}]}, {"name": "Balance", "components": [{"type": "Text"}]}]}]})",
             "offer");
    // The revive panel carries the offer, which refreshes whenever the panel shows.
    GameObject* panel = FindAny("UI/Revive");
    // Hidden while the offer is added and wired, so that its first refresh on showing already
    // finds the button and both texts.
    panel->SetActive(false);
    auto* offer = panel->AddComponent<ReviveOffer>();
    offer->coinsButton = ButtonAt("Offer/Coins");
    offer->priceText = FindAny("Offer/Price")->GetComponent<Text>();
    offer->balanceText = FindAny("Offer/Balance")->GetComponent<Text>();
    panel->SetActive(true);
    // No frame has passed yet, so this balance can come only from the refresh made as the panel
    // shows.
    EXPECT_EQ(TextAt("Offer/Balance"), "You have " + std::to_string(c.coins) + " coins") << "at once when it shows";
    Step(1);
    EXPECT_EQ(TextAt("Offer/Price"), "1000 coins");
    EXPECT_EQ(TextAt("Offer/Balance"), "You have " + std::to_string(c.coins) + " coins");
    EXPECT_EQ(ButtonAt("Offer/Coins")->interactable, c.pressable);
    // Coins that arrive while the offer shows (from the shop) count at once.
    SetCoins(c.coins + 1);
    Step(1);
    EXPECT_EQ(TextAt("Offer/Balance"), "You have " + std::to_string(c.coins + 1) + " coins");
    // 999 becomes 1000 and the button turns on; 0 becomes 1 and it stays off.
    EXPECT_EQ(ButtonAt("Offer/Coins")->interactable, c.coins + 1 >= 1000);
  }
}

// Level counts from 1 and the move goes by the index from 0. Level 12 is index 11 and moves the
// player, while level 11 is index 10 and leaves it in place. Thirteen quests are loaded so that
// both exist.
TEST_F(QuestHud, ReviveReturnsThePlayerToTheStartOnlyInQuestsElevenAndTwentyTwo) {
  for (const auto& [level, moves] : {std::pair{11, false}, std::pair{12, true}}) {
    SCOPED_TRACE(level);
    FreshWorld();
    DieInQuest(level, 13);
    Transform& player = FindAny("Player")->transform();
    player.SetPosition(Vec3(-5, 3, 7));
    quest->RevivePlayer(false);
    // The start is the position of the level's own object, Levels/Level11 for level 12. Where no
    // move is due, the player must still be at the place set two lines earlier.
    const Vec3 expected = moves ? FindAny("Levels/Level" + std::to_string(level - 1))->transform().position() : Vec3(-5, 3, 7);
    EXPECT_FLOAT_EQ(player.position().x, expected.x);
    EXPECT_FLOAT_EQ(player.position().y, expected.y);
    EXPECT_FLOAT_EQ(player.position().z, expected.z);
  }
}

// --- Videos -------------------------------------------------------------------------------------

TEST_F(QuestHud, AVideoRequestWithoutAMediationControllerGrantsNothingUntilItCompletes) {
  DieInQuest();
  Player().health = 0;
  quest->WatchVideoForReviveAndReward(1);
  EXPECT_TRUE(logs.Contains("no ad mediation controller", LogLevel::Warning));
  // The request stays pending with its kind remembered, so a completion that comes later can still
  // grant it.
  EXPECT_TRUE(quest->reward);
  EXPECT_EQ(quest->ad, 1);
  Step(30);
  EXPECT_TRUE(Shown("UI/Revive")) << "the offer stays while no video completes";
  EXPECT_EQ(Player().health, 0);
}

// Stands in for the ad mediation controller: records the placement asked for and completes the
// video at once.
using InstantAds = tf::test::FakeAdMediation;

TEST_F(QuestHud, AVideoRequestGoesToTheMediationControllerAndItsCompletionRevives) {
  DieInQuest();
  Player().health = 0;
  auto* ads = Make("Ads")->AddComponent<InstantAds>();
  // The completion arrives during the request itself, so this test raises no event of its own.
  ads->payRewardedAtOnce = true;
  quest->WatchVideoForReviveAndReward(1);
  // The placement number is separate from the reward kind: reward 1 asks for placement 3.
  EXPECT_EQ(ads->rewardedSlots, std::vector<int32_t>{3});
  EXPECT_FALSE(logs.Contains("no ad mediation controller"));
  EXPECT_FALSE(quest->reward);
  EXPECT_GT(Player().health, 0);
  EXPECT_FALSE(Shown("UI/Revive"));
}

// The completion event is shared by everything in the world that shows a video. The controller
// acts on it just when its own request is pending, and clears that mark when it grants the reward.
TEST_F(QuestHud, ACompletedVideoSomeoneElseAskedForGrantsNoQuestReward) {
  DieInQuest();
  Player().health = 0;
  RewardedVideoEvent::Of(world()).Raise();  // e.g. the special attack's video
  EXPECT_TRUE(Shown("UI/Revive"));
  EXPECT_EQ(Player().health, 0);
  EXPECT_TRUE(Player().dead);

  // Ours is granted once; a later completion of another screen's video grants nothing more.
  WatchVideo(1);
  EXPECT_FALSE(quest->reward);
  const int32_t healed = Player().health;
  EXPECT_GT(healed, 0);
  RewardedVideoEvent::Of(world()).Raise();
  EXPECT_EQ(Player().health, healed);
}

// Enabling and disabling add and remove the controller's handler. The request made while disabled
// is not lost: after enabling again, one completion grants it without a new request.
TEST_F(QuestHud, TheControllerListensForVideosOnlyWhileEnabled) {
  DieInQuest();
  const size_t listening = RewardedVideoEvent::Of(world()).HandlerCount();
  quest->SetEnabled(false);
  EXPECT_EQ(RewardedVideoEvent::Of(world()).HandlerCount(), listening - 1);
  Player().health = 0;
  WatchVideo(1);
  EXPECT_EQ(Player().health, 0) << "a disabled controller hears no completion";
  quest->SetEnabled(true);
  RewardedVideoEvent::Of(world()).Raise();
  EXPECT_GT(Player().health, 0);
}

TEST_F(QuestHud, ExtraTimeResumesTheCountdownFromSixtySecondsAndShowsTheRawTextUntilTheNextFrame) {
  Start(R"([{"Level": "Levels/Level0", "Objective": "x", "KillsInLevel": 1, "TimeToComplete": 3}, {}])", {{"A"}, {}});
  StepSeconds(2.2);
  ASSERT_TRUE(Shown("UI/ResetTime"));
  ASSERT_FLOAT_EQ(quest->timeLeft, 0);
  WatchVideo(3);
  EXPECT_FLOAT_EQ(quest->timeLeft, 60);
  // The text is first written from the raw numbers, 60 seconds beside the quest's own time of 3,
  // and the next countdown frame replaces it with the clock format.
  EXPECT_EQ(TextAt("UI/Time/Count"), "60 : 3");
  EXPECT_FALSE(quest->pauseTime);
  EXPECT_FALSE(Shown("UI/ResetTime"));
  EXPECT_TRUE(Shown("UI/GameBtns"));
  EXPECT_TRUE(Shown("UI/Map"));
  EXPECT_TRUE(ButtonAt("UI/PauseButton")->interactable);
  Step(1);
  // One frame takes the time slightly under 60, and the clock drops the fraction, so it reads 59
  // and not 60.
  EXPECT_EQ(TextAt("UI/Time/Count"), "00:59");
  StepSeconds(30);
  EXPECT_FALSE(Shown("UI/ResetTime"));
  EXPECT_NEAR(quest->timeLeft, 30, 0.1);
}

// The quest has no creatures and asks for no kills, so it succeeds without any play.
TEST_F(QuestHud, TheSuccessScreensNextButtonWaitsUntilTheScreenHasOpened) {
  Start(R"([{"Level": "Levels/Level0", "Objective": "x"}, {"Level": "Levels/Level1", "Objective": "y"}])", {{}, {}});
  // The limit of 600 frames turns a success that never comes into a failed assertion instead of an
  // endless loop.
  for (int i = 0; i < 600 && !Shown("UI/Success"); ++i) Step(1);
  ASSERT_TRUE(Shown("UI/Success"));
  EXPECT_FALSE(ButtonAt("HUD/Next")->interactable);
  // Checks 0.05 seconds before and 0.05 seconds after the opening time, so the wait is tied to the
  // constant and not to a number copied here.
  StepSeconds(QuestManager::kPanelOpenSeconds - 0.05);
  EXPECT_FALSE(ButtonAt("HUD/Next")->interactable);
  StepSeconds(0.1);
  EXPECT_TRUE(ButtonAt("HUD/Next")->interactable);
  EXPECT_FLOAT_EQ(world().time().timeScale(), 1) << "only the pause screen freezes time";
}

TEST_F(QuestHud, DoubleRewardPaysTheRunsCoinsOnceMore) {
  Start(R"([{"Level": "Levels/Level0", "Objective": "x"}, {"Level": "Levels/Level1", "Objective": "y"}])", {{}, {}});
  StepSeconds(4.6);
  ASSERT_TRUE(Shown("UI/Success"));
  // The success screen's opening wait enables its next button (the message form of the routine).
  quest->gameObject().SendMessage("waitForAnimation", 0.25f);
  // Stops at 0.2 and then 0.3 seconds, either side of the 0.25 passed in the message.
  StepSeconds(0.2);
  EXPECT_FALSE(ButtonAt("HUD/Next")->interactable);
  StepSeconds(0.1);
  EXPECT_TRUE(ButtonAt("HUD/Next")->interactable);

  // Set by hand so the amounts are known: the video pays another 240 into the balance and the
  // run's score goes from 240 to 480.
  quest->currentScore = 240;
  const int64_t before = Coins(world());
  WatchVideo(2);
  EXPECT_EQ(Coins(world()), before + 240);
  EXPECT_EQ(quest->currentScore, 480);
  EXPECT_EQ(TextAt("UI/Success/Score"), "480");
  EXPECT_FALSE(Shown("HUD/Double")) << "one doubling per success";
  // A second completion has no request behind it, so the balance must not grow again.
  RewardedVideoEvent::Of(world()).Raise();
  EXPECT_EQ(Coins(world()), before + 240);
}

// --- Objective panel, tray, store page ----------------------------------------------------------

TEST_F(QuestHud, TheObjectivePanelButtonFlipsItsOpenFlag) {
  Start(R"([{"Level": "Levels/Level0", "Objective": "x", "KillsInLevel": 1}, {}])", {{"A"}, {}});
  quest->QuestPanel = FindAny("HUD/Objectives");
  Animator& panel = *FindAny("HUD/Objectives")->GetComponent<Animator>();
  // The flag starts true through the default value in kHud, so the first press closes the panel
  // and the second opens it.
  ASSERT_TRUE(panel.GetBool("Open"));
  quest->QuestPnlController();
  EXPECT_FALSE(panel.GetBool("Open"));
  quest->QuestPnlController();
  EXPECT_TRUE(panel.GetBool("Open"));
  // The animator found earlier still exists, so the last check can show that a press without a
  // panel reference leaves its flag alone.
  quest->QuestPanel = ObjectRef();
  quest->QuestPnlController();  // no panel: nothing
  EXPECT_TRUE(panel.GetBool("Open"));
}

// The open flag and the animation change at once, while the icon waits for the slide: still the
// old one at 1.4 seconds and the new one at 1.6.
TEST_F(QuestHud, TheTraySlidesAndSwapsTheButtonIconAfterTheSlide) {
  Start(R"([{"Level": "Levels/Level0", "Objective": "x", "KillsInLevel": 1}, {}])", {{"A"}, {}});
  auto& tray = *FindAny("HUD/Tray")->GetComponent<questOpenClose>();
  const Animator& anim = *FindAny("HUD/Tray")->GetComponent<Animator>();
  const Image& icon = *FindAny("HUD/TrayButton")->GetComponent<Image>();
  ASSERT_TRUE(tray.isOpen);
  FindAny("HUD/Tray")->SendMessage("OpenClose");
  EXPECT_FALSE(tray.isOpen);
  EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("QuestSlide"));
  StepSeconds(1.4);
  EXPECT_EQ(icon.sprite.name, "ui/tray-open");
  StepSeconds(0.2);
  EXPECT_EQ(icon.sprite.name, "ui/tray-closed");

  // Called directly this time, where the first slide went through the message; both have to lead
  // to the same routine.
  tray.OpenClose();
  EXPECT_TRUE(tray.isOpen);
  EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("QuestSlideR"));
  StepSeconds(1.6);
  EXPECT_EQ(icon.sprite.name, "ui/tray-open");
}

// Goes through the default address, an id that needs encoding, a host that is refused, a browser
// that declines and a run without one.
TEST_F(QuestHud, RateOpensTheStorePageWithTheEncodedApplicationId) {
  Start(R"([{"Level": "Levels/Level0", "Objective": "x", "KillsInLevel": 1}, {}])", {{"A"}, {}});
  {
    RecordingBrowser browser;
    quest->Rate();
    ASSERT_EQ(browser.opened.size(), 1u);
    EXPECT_EQ(browser.opened[0], QuestManager::StorePageAddress(keys::StoreHost.fallback, keys::AppId.fallback));
    EXPECT_TRUE(browser.opened[0].starts_with(std::string(keys::StoreHost.fallback) + "/store/apps/details?id="));

    Settings::Of(world()).Set(keys::StoreHost, "https://shop.test/");
    // The id holds characters that would otherwise break the query: the space becomes %20, &
    // becomes %26, = becomes %3D, / becomes %2F, and é becomes its two UTF-8 bytes %C3%A9. The
    // slash at the end of the host must not be doubled in the result.
    Settings::Of(world()).Set(keys::AppId, "com.tide fang&x=1/é");
    quest->Rate();
    ASSERT_EQ(browser.opened.size(), 2u);
    EXPECT_EQ(browser.opened[1], "https://shop.test/store/apps/details?id=com.tide%20fang%26x%3D1%2F%C3%A9");

    // A host that is not a web address never reaches the system.
    Settings::Of(world()).Set(keys::StoreHost, "file:///etc");
    quest->Rate();
    EXPECT_EQ(browser.opened.size(), 2u);
    EXPECT_TRUE(logs.Contains("not a web address", LogLevel::Warning));
  }
  {
    RecordingBrowser refusing(false);
    // Also replaces the file address left by the block above, so the last Rate call has a web
    // address to log.
    Settings::Of(world()).Set(keys::StoreHost, "https://shop.test");
    EXPECT_FALSE(platform::OpenUrl("https://shop.test/x"));
    EXPECT_TRUE(logs.Contains("did not open", LogLevel::Warning));
  }
  // Without an installed browser (tests, headless runs) the address is only logged.
  const platform::UrlOpener none = platform::SetUrlOpener({});
  quest->Rate();
  EXPECT_TRUE(logs.Contains("no browser in this run; would open https://shop.test/store/apps/details?id=", LogLevel::Info));
  // Puts back whatever opener was installed before, so tests that run later are not affected.
  platform::SetUrlOpener(none);
}

}  // namespace
}  // namespace tf::game::test
