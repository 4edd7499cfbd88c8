// End to end, as a player meets it: the shipped main menu reads the shipped ad configuration
// through the real web client and sets up the real controller; in the first quest the player fires
// the special attack with its key until none is left, the next press offers a video, the player
// presses the offer's video button, watches the drawn ad to its end, and the third attack fires.
// The quest's own offers (a revive, extra time) pay through the same road, once per video.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/input/input_system.h"
#include "engine/platform/curl_web_client.h"
#include "engine/pointer_routing/pointer_routing.h"
#include "engine/ui/button.h"
#include "game/ads/ad_mediation.h"
#include "game/ads/ad_states.h"
#include "game/ads/rewarded_event.h"
#include "game/combat/attack_trigger.h"
#include "game/combat/status.h"
#include "game/shell/settings_keys.h"
#include "game/util/ui_glue.h"
#include "packages/adnet/ad_network_simulator.h"
#include "tests/game/quest/quest_fixture.h"
#include "tests/support/ui_clicks.h"

namespace tf::game {
namespace {

constexpr const char* kOffer = "HUD/AttackVideoPanel";
constexpr const char* kEnergyBall = "HUD/GameButtons/HudControls/EnergyBallButton";
constexpr const char* kStart = "HUD/InstructionPanel/StartButton";

class AttackVideoOffer : public test::QuestFixture {
 public:
  AttackVideoOffer() : web(Offline()) {
    scenes().LoadSceneList();
    InstallPointerRouting(world());
    platform::InstallWebClient(world(), web);
    Settings settings = Settings::Of(world());
    settings.Set(keys::Policy, keys::PolicyAgreed);
    settings.Set(keys::Lang, 1);
    settings.Set(keys::Started, 1);
    settings.Set(keys::Tutorial, 1);
  }
  /// A fresh world with the same services for the next case of a table.
  void ResetForNextCase() {
    ResetWorld();
    logs.Clear();  // the set-up is waited for by its log lines
    world().SetService(&settings);
    world().SetService(&coins);
    world().SetService(&folder);
    scenes().LoadSceneList();
    InstallPointerRouting(world());
    platform::InstallWebClient(world(), web);
  }
  ~AttackVideoOffer() override {
    world_.reset();  // before the web client its requests belong to
    scenes_.reset();
  }
  // The configuration is a file of the content folder; the machine's network plays no part.
  static platform::WebClientOptions Offline() {
    platform::WebClientOptions o;
    o.forcedReachability = platform::NetworkReachability::ReachableViaLocalAreaNetwork;
    return o;
  }
  /// Runs frames until `done` or `seconds` of game time have passed; whether it came true.
  template <class Done>
  bool StepUntil(Done done, double seconds) {
    for (double t = 0; t < seconds; t += kFrameTime) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  void PressSpecialKey() {
    InputSystem::Of(world()).PressKey(Key::Q);
    Step();
    InputSystem::Of(world()).ReleaseKey(Key::Q);
    Step();
  }
  Button* EnergyBall() { return FindAny(kEnergyBall)->GetComponent<Button>(); }
  adnet::AdNetworkSimulator& Sim() { return adnet::AdNetworkSimulator::Of(world()); }

  /// The menu configures the controller; then the quest of `level` is started from its briefing.
  void StartQuest(int level = 1) {
    // The menu: its reader downloads the shipped configuration and starts the networks.
    ASSERT_TRUE(world().LoadSceneNow("MainMenu"));
    ASSERT_TRUE(StepUntil([&] { return AdStates::Of(world()).Internet_Available && logs.Contains("ads: starting AdmobrewardedInit"); }, 5))
        << "the shipped configuration set up the rewarded networks";
    ASSERT_NE(AdMediation::instance(world()), nullptr);
    // As the level button leaves it: the level stored, the relay loaded.
    Settings::Of(world()).Set(keys::CurrentLevel, level);
    ASSERT_TRUE(world().LoadSceneNow("Loading"));
    ASSERT_TRUE(StepUntil([&] { return QuestManager::ins(world()) != nullptr; }, 2));
    quest = QuestManager::ins(world());
    ASSERT_NE(AdMediation::instance(world()), nullptr) << "the controller outlived the menu";
    FinishBriefing();
    tf::test::ClickUi(*this, kStart);
    Step(5);
    player = world().Find("Player");
    ASSERT_NE(player, nullptr);
  }
  /// Presses an offer's video button once it takes presses and watches the ad to its end.
  void WatchVideoFrom(const std::string& button) {
    ASSERT_TRUE(StepUntil([&] { return FindAny(button)->GetComponent<Button>()->interactable; }, 20)) << button << ": a video loads";
    Step();  // the panel that just opened is laid out
    tf::test::ClickUi(*this, button);
    ASSERT_TRUE(Sim().onScreen()) << button << ": the drawn ad plays";
    ASSERT_TRUE(StepUntil([&] { return !Sim().onScreen(); }, 30)) << "the ad ends by itself in a headless run";
    Step(2);
  }

  GameObject* player = nullptr;
  int Attacks() { return Settings::Of(world()).Get(keys::AttackCount); }

  platform::CurlWebClient web;
};

TEST_F(AttackVideoOffer, TheThirdSpecialAttackFiresAfterAWatchedVideo) {
  ASSERT_NO_FATAL_FAILURE(StartQuest());
  AttackTriggerC* attack = player->GetComponent<AttackTriggerC>();
  ASSERT_EQ(Attacks(), 2) << "a new player has two stored special attacks";

  for (int used = 1; used <= 2; ++used) {
    ASSERT_TRUE(StepUntil([&] { return EnergyBall()->interactable; }, 30)) << "the cooldown ends";
    PressSpecialKey();
    EXPECT_EQ(Attacks(), 2 - used) << "attack " << used;
    EXPECT_TRUE(attack->isCasting) << "attack " << used << " is being cast";
  }
  EXPECT_EQ(TextAt(std::string(kEnergyBall) + "/AttacksLeft"), "Ads");

  // None left: the next press offers a video instead of attacking.
  ASSERT_TRUE(StepUntil([&] { return EnergyBall()->interactable && !attack->isCasting; }, 30));
  PressSpecialKey();
  ASSERT_TRUE(Shown(kOffer)) << "the offer opens";
  EXPECT_EQ(Attacks(), 0);
  ASSERT_NO_FATAL_FAILURE(WatchVideoFrom(std::string(kOffer) + "/VideoButton"));
  EXPECT_EQ(Attacks(), 2) << "the watched video refilled the counter once";
  EXPECT_FALSE(Shown(kOffer));
  EXPECT_EQ(player->tag(), "Player");

  // The third attack.
  ASSERT_TRUE(StepUntil([&] { return EnergyBall()->interactable && !attack->isCasting; }, 30));
  PressSpecialKey();
  EXPECT_EQ(Attacks(), 1);
  EXPECT_TRUE(attack->isCasting);
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

TEST_F(AttackVideoOffer, TheQuestsOffersPayOncePerWatchedVideo) {
  const struct {
    const char* offer;
    int level;  // the third quest is the first with a countdown
    const char* panel;
    std::function<void(AttackVideoOffer&)> provoke;  // what brings the offer up
    std::function<bool(AttackVideoOffer&)> granted;  // what the video pays
  } cases[] = {
      {"revive", 1, "HUD/RevivePanel",
       [](AttackVideoOffer& t) { t.player->GetComponent<StatusC>()->OnDamage(1'000'000, Elementala::Normal); },
       [](AttackVideoOffer& t) { return t.player->GetComponent<StatusC>()->health > 0; }},
      {"extra time", 3, "HUD/ResetTimePanel", [](AttackVideoOffer& t) { t.quest->timeLeft = 0.5f; },
       [](AttackVideoOffer& t) { return t.quest->timeLeft > 30 && !t.quest->pauseTime; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offer);
    if (&c != &cases[0]) ResetForNextCase();
    ASSERT_NO_FATAL_FAILURE(StartQuest(c.level));
    const int64_t coinsBefore = Coins(world());
    c.provoke(*this);
    ASSERT_TRUE(StepUntil([&] { return Shown(c.panel); }, 10)) << "the offer opens";
    EXPECT_FALSE(c.granted(*this));
    ASSERT_NO_FATAL_FAILURE(WatchVideoFrom(std::string(c.panel) + "/VideoButton"));
    EXPECT_TRUE(c.granted(*this)) << "the watched video paid";
    EXPECT_FALSE(Shown(c.panel));
    // A later video that another screen asked for pays this offer nothing more.
    const float timeLeft = quest->timeLeft;
    RewardedVideoEvent::Of(world()).Raise();
    Step(2);
    EXPECT_NEAR(quest->timeLeft, timeLeft, 0.1f);
    EXPECT_EQ(Coins(world()), coinsBefore);
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);
  }
}

}  // namespace
}  // namespace tf::game
