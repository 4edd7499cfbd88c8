// The limited special attack: the counter and its label, the video offer when none is left, the
// reward through the rewarded-video event, and the energy-ball button's cool-down fill.

#include <gtest/gtest.h>

#include <optional>

#include "game/ads/rewarded_event.h"
#include "tests/game/combat/attack_fixture.h"

namespace tf::game {
namespace {

using test::AttackFixture;

// Runs on the fixture's store, which has no "AttackCount" key until a test or the controller
// writes one.
class AttackSpecialTest : public AttackFixture {
 protected:
  // Half a second is added after the cast flag clears, so the next cast does not begin right on
  // the frame this one ends. The ASSERT leaves only this helper: after a timeout the calling test
  // still carries on.
  void WaitUntilIdle() {
    ASSERT_TRUE(StepUntil([&] { return !attack->isCasting; }));
    StepSeconds(0.5);
  }
  // The image sits on the same object as the button, and its fillAmount shows how far the
  // cool-down has run.
  Image* Fill() { return energyBall->gameObject().GetComponent<Image>(); }
};

TEST_F(AttackSpecialTest, CounterRunsTwoOneAdsThenOffersTheVideoAndTheRewardRestoresTheHud) {
  Load();
  EXPECT_EQ(label->text, "2") << "no stored count reads as 2";
  // -99 is the fallback of StoredAttacks(), so loading wrote no key even though the label already
  // shows 2.
  EXPECT_EQ(StoredAttacks(), -99);

  attack->MagicAttack(0);
  EXPECT_EQ(label->text, "1");
  EXPECT_EQ(StoredAttacks(), 1);
  EXPECT_TRUE(attack->isCasting);
  // Slot 0 costs 10 of the 100 mana the scene starts with.
  EXPECT_FLOAT_EQ(status->mana, 90);
  WaitUntilIdle();

  attack->MagicAttack(0);
  EXPECT_EQ(label->text, "Ads");
  EXPECT_EQ(StoredAttacks(), 0);
  WaitUntilIdle();

  ASSERT_TRUE(quest->mapPnl);
  // The map and the pause flag are set by hand, so the checks below see a change made by the offer
  // and not a leftover of the start-up.
  quest->mapPnl->SetActive(true);
  quest->pauseTime = false;
  attack->MagicAttack(0);
  EXPECT_FALSE(attack->isCasting) << "nothing is cast without a special attack left";
  // Two casts took 10 each, 100 to 80. The refused third one costs nothing.
  EXPECT_FLOAT_EQ(status->mana, 80);
  EXPECT_EQ(StoredAttacks(), 0);
  GameObject* panel = attack->watchVideoPnl.Get();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(quest->GameBtns->activeSelf());
  EXPECT_FALSE(quest->mapPnl->activeSelf());
  EXPECT_EQ(player->tag(), "Untagged");
  EXPECT_TRUE(quest->pauseTime);

  // Asking only sets a request flag. The raised event grants the attacks and clears the flag,
  // which is why a second raise adds nothing.
  attack->WatchVideoForAttacks();
  EXPECT_TRUE(attack->videoRequested());
  EXPECT_EQ(StoredAttacks(), 0) << "nothing granted before the video completes";
  RewardedVideoEvent::Of(world()).Raise();
  EXPECT_FALSE(attack->videoRequested());
  EXPECT_EQ(StoredAttacks(), 2);
  EXPECT_EQ(label->text, "2");
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(quest->GameBtns->activeSelf());
  EXPECT_TRUE(quest->mapPnl->activeSelf());
  EXPECT_EQ(player->tag(), "Player");
  EXPECT_FALSE(quest->pauseTime);

  RewardedVideoEvent::Of(world()).Raise();  // a later video of another screen grants nothing here
  EXPECT_EQ(StoredAttacks(), 2);
}

TEST_F(AttackSpecialTest, AVideoThisControllerDidNotAskForGrantsNothing) {
  Load();
  // The count is set to 0 without calling WatchVideoForAttacks(), so a wrong grant would show up
  // as 2.
  settings.SetInt("AttackCount", 0);
  RewardedVideoEvent::Of(world()).Raise();
  EXPECT_EQ(StoredAttacks(), 0);
}

TEST_F(AttackSpecialTest, VideoRewardAddsTwoToTheStoredCountWhereMissingIsNone) {
  struct Case {
    std::optional<int32_t> stored;
    int32_t expected;
  };
  // A missing key counts as 0 here and gives 0 + 2 = 2, while the label reads a missing key as 2.
  // A negative count is not clamped: -1 + 2 = 1.
  const Case cases[] = {{std::nullopt, 2}, {0, 2}, {3, 5}, {-1, 1}};
  Load();
  for (const Case& k : cases) {
    if (k.stored) settings.SetInt("AttackCount", *k.stored);
    else settings.DeleteKey("AttackCount");
    // Called directly, so neither the event nor the request flag plays a part.
    attack->watchVideoReward();
    EXPECT_EQ(StoredAttacks(), k.expected);
    EXPECT_EQ(label->text, std::to_string(k.expected));
  }
}

TEST_F(AttackSpecialTest, LabelShowsAdsOnlyAtZero) {
  struct Case {
    std::optional<int32_t> stored;
    const char* text;
  };
  const Case cases[] = {{std::nullopt, "2"}, {0, "Ads"}, {1, "1"}, {7, "7"}};
  Load();
  for (const Case& k : cases) {
    if (k.stored) settings.SetInt("AttackCount", *k.stored);
    else settings.DeleteKey("AttackCount");
    // Writing the store does not go through the controller, so the label has to be refreshed by
    // hand before it is compared.
    attack->UpdateAttacksLeft();
    EXPECT_EQ(label->text, k.text);
  }
}

TEST_F(AttackSpecialTest, CoolDownFillsInOneHundredAndOneStepsOfATenthOfASecond) {
  Load();
  attack->MagicAttack(0);
  EXPECT_FALSE(energyBall->interactable);
  EXPECT_FLOAT_EQ(Fill()->fillAmount, 0);
  const double began = Now();
  int steps = 0;
  float last = 0;
  // The 15 second limit ends the loop if the button never comes back; the check after it then
  // fails.
  while (!energyBall->interactable && Now() < began + 15) {
    Step();
    // Counts changes of the fill and not frames, since the fill keeps its value over several
    // frames between steps.
    if (Fill()->fillAmount != last) {
      ++steps;
      EXPECT_GT(Fill()->fillAmount, last);
      last = Fill()->fillAmount;
    }
  }
  EXPECT_TRUE(energyBall->interactable);
  EXPECT_EQ(steps, 101);
  EXPECT_FLOAT_EQ(Fill()->fillAmount, 1);
  // 101 steps of 0.1 s make 10.1 s; the tolerance covers frame rounding.
  EXPECT_NEAR(Now() - began, 10.1, 0.05);
}

TEST_F(AttackSpecialTest, CoolDownEndsWhenSomeoneElseRestoresTheButton) {
  Load();
  attack->MagicAttack(0);
  StepSeconds(1.0);
  // One second is about ten steps of a hundredth each, so the fill stands near 0.1.
  const float partial = Fill()->fillAmount;
  EXPECT_GT(partial, 0.05f);
  EXPECT_LT(partial, 0.15f);
  energyBall->SetInteractable(true);  // a revive
  StepSeconds(1.0);
  // The fill stays where it was: the routine gives up once the button is usable again and does not
  // jump to 1.
  EXPECT_FLOAT_EQ(Fill()->fillAmount, partial);
  EXPECT_TRUE(energyBall->interactable);
}

TEST_F(AttackSpecialTest, OnlySlotZeroCoolsTheButtonDown) {
  Load();
  attack->MagicAttack(1);
  EXPECT_TRUE(attack->isCasting);
  EXPECT_TRUE(energyBall->interactable);
  EXPECT_FLOAT_EQ(Fill()->fillAmount, 1);
}

TEST_F(AttackSpecialTest, ARemovedControllerLeavesTheEvent) {
  Load();
  const size_t listening = RewardedVideoEvent::Of(world()).HandlerCount();  // the quest controller listens too
  ASSERT_GE(listening, 1u);
  // Leaves a request pending, so the raise below would grant two attacks if the handler were still
  // subscribed.
  attack->WatchVideoForAttacks();
  world().DestroyImmediate(player);
  EXPECT_EQ(RewardedVideoEvent::Of(world()).HandlerCount(), listening - 1);
  RewardedVideoEvent::Of(world()).Raise();
  EXPECT_EQ(StoredAttacks(), -99);
}

TEST(RewardedVideoEventTest, HandlersChangingTheListDuringARaise) {
  World world(1);
  RewardedVideoEvent& event = RewardedVideoEvent::Of(world);
  int first = 0, second = 0, late = 0;
  // Declared before the first handler, which captures it by reference and reads it only during the
  // raise, when the second subscription has filled it in.
  RewardedVideoEvent::Id secondId = 0;
  const RewardedVideoEvent::Id firstId = event.Subscribe([&] {
    ++first;
    event.Unsubscribe(secondId);                // removed before its turn: not called
    event.Subscribe([&] { ++late; });          // joins for the next raise only
  });
  secondId = event.Subscribe([&] { ++second; });
  event.Raise();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(late, 0);
  // The first handler must go before the second raise, or it would add another late handler. What
  // remains is the one late handler, called once.
  event.Unsubscribe(firstId);
  event.Raise();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(late, 1);
  EXPECT_EQ(event.HandlerCount(), 1u);
}

}  // namespace
}  // namespace tf::game
