// The ad pieces of the real scenes: the special attack's video offer in "GamePlay" (watched,
// declined, and with ads switched off), and the main menu fetching the shipped configuration,
// caching the posters and showing one on its promotion pop-up, which opens the store page.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/atomic_file.h"
#include "engine/platform/open_url.h"
#include "engine/platform/web_client.h"
#include "engine/pointer_routing/pointer_routing.h"
#include "engine/render/texture_library.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/ad_states.h"
#include "game/ads/content_address.h"
#include "game/ads/promo_image.h"
#include "game/ads/reader.h"
#include "game/ads/video_offer.h"
#include "game/combat/attack_trigger.h"
#include "tests/game/quest/quest_fixture.h"
#include "tests/support/fake_ad_mediation.h"
#include "tests/support/fake_web_client.h"
#include "tests/support/ui_clicks.h"

namespace tf::game {
namespace {

// Loads the real scenes into a quest world whose ad mediation is a recording fake, acts on them
// through UI clicks, and reads the result back from scene objects, settings and ad states. The
// offer tests call StartQuest before OpenTheOffer, because the first fills the quest, player and
// attack pointers that the second and ExpectPlayControls use. Load states are written straight
// into AdStates, and the next Step lets the scene's components notice them. The menu tests add a
// fake web client whose requests stay pending until the test supplies an answer and delivers it.
constexpr const char* kPanel = "HUD/AttackVideoPanel";
constexpr const char* kEnergyBall = "HUD/GameButtons/HudControls/EnergyBallButton";

class SceneAds : public test::QuestFixture {
 public:
  SceneAds() {
    scenes().LoadSceneList();
    InstallPointerRouting(world());
    // Written in the constructor, before a test loads its scene, so whatever reads these settings
    // while the scene starts finds them in place.
    Settings::Of(world()).Set(keys::Tutorial, 1);
    Settings::Of(world()).Set(keys::CurrentLevel, 1);
    Settings::Of(world()).Set(keys::TouchControls, "on");
  }
  void Click(const std::string& path) { tf::test::ClickUi(*this, path); }
  /// The first quest, started from its briefing, with a mediation controller in the world.
  void StartQuest(bool payAtOnce = true) {
    // A failed ASSERT only returns from this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE; otherwise they would go on with null pointers.
    ASSERT_TRUE(world().LoadSceneNow("GamePlay"));
    quest = QuestManager::ins(world());
    ASSERT_NE(quest, nullptr);
    ads = Make("Ads")->AddComponent<tf::test::FakeAdMediation>();
    // With true, the refill test finds the two attacks credited straight after its click, without
    // a Step of its own in between.
    ads->payRewardedAtOnce = payAtOnce;
    FinishBriefing();
    quest->StartGame();
    Step(5);
    player = world().Find("Player");
    ASSERT_NE(player, nullptr);
    attack = player->GetComponent<AttackTriggerC>();
    ASSERT_NE(attack, nullptr);
    ASSERT_EQ(attack->watchVideoPnl.Get(), FindAny(kPanel)) << "the scene names the panel";
  }
  /// With no special attack left, the energy ball's press opens the offer.
  void OpenTheOffer() {
    Settings::Of(world()).Set(keys::AttackCount, 0);
    // The setting was changed behind the trigger's back, so it is told to refresh before the press
    // that depends on the count.
    attack->UpdateAttacksLeft();
    Click(kEnergyBall);
    Step();
  }
  int Attacks() { return Settings::Of(world()).Get(keys::AttackCount); }
  std::string AttacksLabel() { return TextAt(std::string(kEnergyBall) + "/AttacksLeft"); }
  // Three things must change together: the HUD buttons, the player's tag and the quest timer. With
  // shown false the buttons are hidden, the tag is "Untagged" and pauseTime is true; a mix of the
  // two states fails.
  void ExpectPlayControls(bool shown, const char* when) {
    EXPECT_EQ(Shown("HUD/GameButtons"), shown) << when;
    EXPECT_EQ(player->tag(), shown ? "Player" : "Untagged") << when;
    EXPECT_EQ(quest->pauseTime, !shown) << when << ": the quest timer";
  }

  tf::test::FakeAdMediation* ads = nullptr;
  GameObject* player = nullptr;
  AttackTriggerC* attack = nullptr;
};

TEST_F(SceneAds, NoSpecialAttackLeftOpensTheOfferAndAWatchedVideoRefillsTwo) {
  ASSERT_NO_FATAL_FAILURE(StartQuest());
  EXPECT_FALSE(Shown(kPanel));
  OpenTheOffer();
  ASSERT_TRUE(Shown(kPanel));
  EXPECT_EQ(TextAt(std::string(kPanel) + "/Offer"), "Watch a video for 2 more special attacks");
  ExpectPlayControls(false, "while the offer shows");
  EXPECT_EQ(Attacks(), 0) << "the press spent nothing";

  AdStates::Of(world()).AdmobRewardLoaded = kAdLoaded;  // a network has a video ready
  // The button takes its state from a frame's update, so without this Step the press would meet a
  // button that is still off.
  Step();
  Click(std::string(kPanel) + "/VideoButton");
  EXPECT_EQ(ads->rewardedSlots, (std::vector<int32_t>{3}));
  // 0 left plus 2 granted makes 2, and the label must follow without the test calling
  // UpdateAttacksLeft again.
  EXPECT_EQ(Attacks(), 2);
  EXPECT_EQ(AttacksLabel(), "2");
  EXPECT_FALSE(Shown(kPanel));
  ExpectPlayControls(true, "after the video");
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

TEST_F(SceneAds, TheVideoButtonWaitsForALoadedVideo) {
  ASSERT_NO_FATAL_FAILURE(StartQuest());
  OpenTheOffer();
  Button* video = world().Find(std::string(kPanel) + "/VideoButton")->GetComponent<Button>();
  EXPECT_FALSE(video->interactable) << "every network still reports Failed";
  // Pressing it as well proves that the press is ignored, not just that the flag is off.
  Click(std::string(kPanel) + "/VideoButton");
  EXPECT_TRUE(ads->rewardedSlots.empty());
  // Unity is used here and AdMob in the refill test, so between them they show that either network
  // alone is enough.
  AdStates::Of(world()).UnityRewardLoaded = kAdLoaded;
  Step();
  EXPECT_TRUE(video->interactable);
}

TEST_F(SceneAds, DecliningTheOfferGivesThePlayBack) {
  ASSERT_NO_FATAL_FAILURE(StartQuest());
  OpenTheOffer();
  ASSERT_TRUE(Shown(kPanel));
  Click(std::string(kPanel) + "/DeclineButton");
  EXPECT_FALSE(Shown(kPanel));
  ExpectPlayControls(true, "after declining");
  EXPECT_EQ(Attacks(), 0);
  // At zero the label reads "Ads" instead of a number.
  EXPECT_EQ(AttacksLabel(), "Ads");
  EXPECT_TRUE(ads->rewardedSlots.empty());

  // The count is still 0 after declining, so the ball is pressed directly, without the set-up in
  // OpenTheOffer.
  Click(kEnergyBall);
  Step();
  EXPECT_TRUE(Shown(kPanel)) << "the next press offers the video again";
}

TEST_F(SceneAds, WithAdsSwitchedOffTheOfferSaysVideoUnavailableAndGrantsNothing) {
  // Set before StartQuest so that the scene already starts with ads off.
  Settings::Of(world()).Set(keys::AdsEnabled, 0);
  ASSERT_NO_FATAL_FAILURE(StartQuest());
  // With a video marked as loaded, the ads setting is the one thing left that can hold the button
  // off.
  AdStates::Of(world()).AdmobRewardLoaded = kAdLoaded;
  OpenTheOffer();
  ASSERT_TRUE(Shown(kPanel));
  GameObject* videoObject = world().Find(std::string(kPanel) + "/VideoButton");
  Button* video = videoObject->GetComponent<Button>();
  EXPECT_EQ(TextAt(std::string(kPanel) + "/VideoButton/Label"), kVideoUnavailable);
  // Several frames give a per-frame update the chance to switch the button on by mistake.
  Step(3);
  EXPECT_FALSE(video->interactable) << "a loaded video does not matter while ads are off";

  Click(std::string(kPanel) + "/VideoButton");
  attack->WatchVideoForAttacks();  // even the call its press would make
  EXPECT_TRUE(ads->rewardedSlots.empty()) << "no controller answers";
  EXPECT_EQ(Attacks(), 0);
  EXPECT_TRUE(Shown(kPanel));

  // The panel is still up and the timer still paused, so a dead decline button would leave the
  // player stuck here.
  Click(std::string(kPanel) + "/DeclineButton");
  ExpectPlayControls(true, "declining still works");
}

// --- The main menu and the shipped configuration -----------------------------------------------

class MenuAds : public SceneAds {
 public:
  MenuAds() {
    Settings::Of(world()).Set(keys::Policy, 2);
    Settings::Of(world()).Set(keys::Lang, 1);
    Settings::Of(world()).Set(keys::Started, 1);
    // Registered under the interface type, which is how game code asks for it, and before the menu
    // loads, because the menu sends its first request within two frames.
    world().SetService<platform::WebClient>(&web);
  }
  /// Answers an address from the shipped content: a text file or a decoded picture.
  void AnswerFromContent(const std::string& resolved, platform::WebBody body) {
    const std::string prefix = "file://";
    ASSERT_TRUE(resolved.starts_with(prefix)) << resolved;
    std::string path = resolved.substr(prefix.size());
    // Turns escaped spaces back into real ones, so "/a/My%20Art/p" becomes "/a/My Art/p". Each
    // pass shortens the path by two characters, so the loop ends. Other escapes are left as they
    // are.
    for (size_t at = path.find("%20"); at != std::string::npos; at = path.find("%20")) path.replace(at, 3, " ");
    const auto bytes = ReadFileBytes(path);
    ASSERT_TRUE(bytes) << path;
    platform::WebResponse response;
    if (body == platform::WebBody::Text) response.text.assign(bytes->begin(), bytes->end());
    else ASSERT_TRUE(DecodeImage(*bytes, response.image)) << path;
    // The answer is keyed by the full address as requested, so this has to run before DeliverAll.
    web.answers[resolved] = response;
  }

  tf::test::FakeWebClient web;
};

TEST_F(MenuAds, TheMenuReadsTheShippedConfigurationAndPromotesAPoster) {
  ASSERT_TRUE(world().LoadSceneNow("MainMenu"));
  ads = Make("Ads")->AddComponent<tf::test::FakeAdMediation>();
  Step(2);
  ASSERT_EQ(web.gets.size(), 1u) << "the configuration is asked for once";
  AnswerFromContent(web.gets[0], platform::WebBody::Text);
  web.DeliverAll();
  Step(2);
  EXPECT_EQ(ads->idLists.size(), 1u) << "the controller was set up";
  // The posters are asked for one after the other, so each round answers the newest address and
  // steps until the next request goes out. When nothing is pending the loop stops early and the
  // count below reports it: 1 configuration + 2 posters = 3.
  for (int i = 0; i < 2 && web.pending() > 0; ++i) {
    AnswerFromContent(web.gets.back(), platform::WebBody::Image);
    web.DeliverAll();
    Step(2);
  }
  ASSERT_EQ(web.gets.size(), 3u) << "then the two posters";
  EXPECT_FALSE(Settings::Of(world()).Get(keys::ImageName(0)).empty());
  EXPECT_FALSE(Settings::Of(world()).Get(keys::ImageName(1)).empty());

  // The pop-up shows with the main panel: leave it for the character picker and come back.
  const std::string popUp = "Canvas/Menu/PromoPopUp";
  EXPECT_FALSE(Shown(popUp)) << "nothing was cached when the panel first showed";
  // The panel's first showing may already have asked for a banner, so only the increase is
  // checked.
  const size_t bannersBefore = ads->bannerKinds.size();
  Click("Canvas/Menu/MainPanel/Play");
  Step(2);
  EXPECT_FALSE(Shown("Canvas/Menu/MainPanel"));
  EXPECT_FALSE(Shown(popUp));
  Click("Canvas/Menu/ChoosePlayerPnl/Back");
  Step(2);
  ASSERT_TRUE(Shown("Canvas/Menu/MainPanel"));
  ASSERT_TRUE(Shown(popUp));
  EXPECT_EQ(ads->bannerKinds.size(), bannersBefore + 1) << "a banner with the panel";
  Image* poster = world().Find(popUp)->GetComponent<Image>();
  EXPECT_TRUE(poster->sprite.name.starts_with("promo/")) << poster->sprite.name;
  const auto texture = world().State<TextureLibrary>().Get(poster->sprite.name);
  EXPECT_FALSE(texture->isFallback);
  EXPECT_GT(texture->width(), 0);

  std::vector<std::string> opened;
  const platform::UrlOpener previous = platform::SetUrlOpener([&opened](std::string_view url) {
    opened.emplace_back(url);
    return true;
  });
  Click(popUp);
  // The lambda refers to the local vector, so the old opener goes back before the ASSERT below,
  // which could leave the test early.
  platform::SetUrlOpener(previous);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(opened[0].starts_with("https://store.example.com/")) << opened[0];
  EXPECT_FALSE(Shown(popUp));
  auto* promo = world().Find("Promotion")->GetComponent<Promo_Image>();
  // The click is recorded under the index of the poster that was drawn, so the check asks the
  // component which one it was.
  EXPECT_EQ(Settings::Of(world()).Get(keys::ImageClicked(promo->random_No)), 1);
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

TEST_F(MenuAds, OfflineTheMenuFetchesNothing) {
  // Set before the scene loads, since the menu decides whether to fetch as it starts.
  web.reachability = platform::NetworkReachability::NotReachable;
  ASSERT_TRUE(world().LoadSceneNow("MainMenu"));
  Step(3);
  EXPECT_TRUE(web.gets.empty());
  EXPECT_TRUE(logs.Contains("Internet Not Available..."));
  EXPECT_FALSE(AdStates::Of(world()).Internet_Available);
}

}  // namespace
}  // namespace tf::game
