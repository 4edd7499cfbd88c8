// The baby's condition, its faces and the tutorial's steps: which tool finishes which step, when
// a step reports its checkpoint, and what happens without a tutorial of the running quest.

#include <gtest/gtest.h>

#include "tests/game/babycare/baby_fixture.h"

namespace tf::game::test {
namespace {

using BC = BabyCondition;

// Plays the stage by calling the baby's pointer and trigger handlers directly, then steps the
// world so that timed actions can finish. Build sets the tutorial's steps and runs one frame; the
// tests then read the condition, which parts show, and the checkpoints counted by the fake quest.
// Time limits are tested from both sides, with one look shortly before the moment and one shortly
// after. Table tests call Fresh before each Build, because Build adds a complete new baby to the
// current world.
class BabyCare : public BabyFixture {};

TEST_F(BabyCare, OneWipedTearLeavesTheBabyCryingAndBothSootheIt) {
  Build({BC::Crying});
  baby->TissueMouseDown();
  EXPECT_EQ(baby->condition(), BC::Crying);
  EXPECT_TRUE(Shown(baby->CryingFace));
  // The fixture creates the tears with alpha 0, so a value of 1 can only come from the press.
  EXPECT_EQ(Tear(0)->color.a, 1.0f) << "a dry tear comes back fully wet";
  EXPECT_EQ(Hint(), "hint-tissue");
  EXPECT_TRUE(sounds->BabyCrySound->isPlaying());

  // 1.6 seconds take the alpha from 1.0 down to about 0.2, just under the 0.25 checked next.
  Wipe(0, 1.6);  // 0.5 alpha a second
  EXPECT_LE(Tear(0)->color.a, 0.25f);
  EXPECT_EQ(Tear(1)->color.a, 1.0f) << "only the tear the trigger named is wiped";
  EXPECT_EQ(Hint(), "") << "wiping clears the hint";
  baby->TissueMouseUp();
  EXPECT_EQ(baby->condition(), BC::Crying) << "one tear is not enough";
  EXPECT_FALSE(baby->onTissue());

  // If this press refilled the tears, the first one would be back at 1 and wiping the second could
  // not soothe the baby.
  baby->TissueMouseDown();
  EXPECT_LT(Tear(0)->color.a, 0.25f) << "pressed again while crying, the tears stay as they are";
  Wipe(1, 1.6);
  baby->TissueMouseUp();
  EXPECT_EQ(baby->condition(), BC::none);
  EXPECT_FALSE(Shown(baby->CryingFace));
  EXPECT_TRUE(baby->onTissue());
  EXPECT_TRUE(Shown(baby->HappyEffect)) << "soothed: hearts for two seconds";
  StepSeconds(2.1);
  EXPECT_FALSE(Shown(baby->HappyEffect));
  EXPECT_EQ(Checkpoints(), 0) << "the tissue finishes no step";
}

// Repeats what Wipe does, with the same tool name in the settings, but passes the face instead of
// the tissue. The object passed in is therefore what decides.
TEST_F(BabyCare, OnlyTheTissueWipesATear) {
  Build({BC::Crying});
  baby->TissueMouseDown();
  Settings::Of(world()).Set(keys::CurrentTriggerToolName, "Tear Left");
  for (int i = 0; i < 120; ++i) {
    baby->EyeWaterTriggerStay(ObjectRef(face));
    Step(1);
  }
  EXPECT_EQ(Tear(0)->color.a, 1.0f);
}

TEST_F(BabyCare, TheTissueDuringDrinkingOnlyShowsItsHint) {
  Build({BC::DrinkMilk});
  baby->MilkTriggerEnter(ObjectRef(face));
  ASSERT_EQ(baby->condition(), BC::DrinkMilk);
  baby->TissueMouseDown();
  EXPECT_EQ(baby->condition(), BC::DrinkMilk);
  EXPECT_FALSE(Shown(baby->CryingFace));
  EXPECT_EQ(Hint(), "hint-tissue");
}

// The tutorial step is MouthPiece, so the wetting comes from the press and not from the timer that
// a ChangeDiaper step starts.
TEST_F(BabyCare, TheNappyPressedWhileCalmWetsItAtOnce) {
  Build({BC::MouthPiece});
  baby->DiaperMouseDown();
  EXPECT_EQ(baby->condition(), BC::ChangeDiaper);
  EXPECT_TRUE(Shown(baby->WetNappy));
  EXPECT_TRUE(Shown(baby->BabyCryOnly)) << "crying without tears";
  EXPECT_TRUE(Shown(baby->GlowOnNappy));
  EXPECT_FALSE(Shown(baby->CryingFace));
  EXPECT_EQ(Hint(), "hint-nappy");
  EXPECT_TRUE(sounds->BabyCrySound->isPlaying());
  // Pressed again while wet, it changes nothing but the hint.
  baby->TissueMouseDown();
  baby->DiaperMouseDown();
  EXPECT_EQ(baby->condition(), BC::ChangeDiaper);
}

TEST_F(BabyCare, TheBottleOnAnotherColliderIsStillCountedAsUsed) {
  Build({BC::DrinkMilk});
  baby->MilkTriggerEnter(ObjectRef(nappyArea));
  EXPECT_TRUE(baby->onMilk());
  EXPECT_EQ(baby->condition(), BC::none) << "no drinking away from the face";
  EXPECT_FALSE(Shown(baby->MilkBottleOnMouth));
  // Longer than the 3.0 seconds a drink takes, so a step reported late would be seen.
  StepSeconds(3.5);
  EXPECT_EQ(Checkpoints(), 0);
}

// The hand shows the picture one index lower: toy-2 on the stage gives toy-1 in the hand. Index 0
// has none below it and takes toy-1, both on the first press and after the wrap from toy-2.
TEST_F(BabyCare, TheToyShowsItsPicturesInTurnAndTheHandTheOneBefore) {
  Build({BC::Crying});
  const struct {
    const char* toy;
    const char* inHand;
  } presses[] = {{"toy-0", "toy-1"}, {"toy-1", "toy-0"}, {"toy-2", "toy-1"}, {"toy-0", "toy-1"}, {"toy-1", "toy-0"}};
  for (const auto& p : presses) {
    baby->ToyMouseDown();
    EXPECT_EQ(baby->Toy->GetComponent<SpriteRenderer>()->sprite, p.toy);
    EXPECT_EQ(baby->ToyInHand->GetComponent<SpriteRenderer>()->sprite, p.inHand);
  }
  EXPECT_TRUE(baby->onToy());
}

TEST_F(BabyCare, AToyPressDuringACryDoesNotLaughYetCountsAsUsed) {
  Build({BC::Crying});
  baby->DiaperMouseDown();
  ASSERT_TRUE(sounds->BabyCrySound->isPlaying());
  // Silences the laugh first, so that if it plays after the press, the press started it.
  sounds->BabyLaughSound->Stop();
  baby->ToyMouseDown();
  EXPECT_FALSE(sounds->BabyLaughSound->isPlaying());
  EXPECT_TRUE(baby->onToy());
}

// Each action finishes its own step a fixed time after it begins, and only then.
TEST_F(BabyCare, EachStepIsReportedWhenItsActionEnds) {
  // The seconds are how long each action lasts. The nappy's 1.75 is checked at 1.65, with no
  // checkpoint yet, and at 1.85, with exactly one.
  const struct {
    BC step;
    const char* what;
    double seconds;
  } cases[] = {{BC::ChangeDiaper, "nappy", 1.75}, {BC::MouthPiece, "dummy", 3.5}, {BC::DrinkMilk, "bottle", 3.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    // The second step gives the tutorial somewhere to go, so the move to index 1 and the next hand
    // can be seen.
    Build({c.step, BC::Crying});
    ASSERT_TRUE(Hand(0)->activeSelf());
    // The nappy has to be wet before a change counts, hence the press before the trigger; the
    // dummy and the bottle need only the face.
    if (c.step == BC::ChangeDiaper) {
      baby->DiaperMouseDown();
      baby->DiaperTriggerEnter(ObjectRef(nappyArea));
    } else if (c.step == BC::MouthPiece) {
      baby->MouthPieceTriggerEnter(ObjectRef(face));
    } else {
      baby->MilkTriggerEnter(ObjectRef(face));
    }
    EXPECT_FALSE(Hand(0)->activeSelf()) << "the hand hides as the action begins";
    StepSeconds(c.seconds - 0.1);
    EXPECT_EQ(Checkpoints(), 0);
    EXPECT_NE(baby->condition(), BC::none) << "busy while it lasts";
    StepSeconds(0.2);
    EXPECT_EQ(Checkpoints(), 1);
    EXPECT_EQ(quest->calls.back(), "CheckQuestProgress") << "the quest checks right after the count";
    EXPECT_EQ(baby->condition(), BC::none);
    EXPECT_EQ(baby->currentStep(), 1);
    EXPECT_TRUE(Hand(1)->activeSelf()) << "the next step's hand";
  }
}

TEST_F(BabyCare, ThePowderFinishesACryingStepInAnyCondition) {
  const struct {
    const char* name;
    // A lambda without captures converts to a plain function pointer, so the fixture is passed in.
    // That also lets each case use the baby built in its own round.
    void (*begin)(BabyCare&);
    BC during;
  } cases[] = {
      {"calm", [](BabyCare&) {}, BC::none},
      {"crying", [](BabyCare& t) { t.baby->TissueMouseDown(); }, BC::Crying},
      {"wet", [](BabyCare& t) { t.baby->DiaperMouseDown(); }, BC::ChangeDiaper},
      {"drinking", [](BabyCare& t) { t.baby->MilkTriggerEnter(ObjectRef(t.face)); }, BC::DrinkMilk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Build({BC::Crying, BC::DrinkMilk});
    c.begin(*this);
    ASSERT_EQ(baby->condition(), c.during);
    baby->PowderMouseDown();
    EXPECT_TRUE(Shown(baby->PowderEffect));
    EXPECT_NEAR(baby->PowderIcon->transform().localEulerAngles().z, 120, 0.01f);
    // No step follows before the checks: the release ends the cloud, turns the icon back and
    // reports the step within the call.
    baby->PowderMouseUp();
    EXPECT_FALSE(Shown(baby->PowderEffect));
    EXPECT_NEAR(baby->PowderIcon->transform().localEulerAngles().z, 30, 0.01f);
    EXPECT_EQ(Checkpoints(), 1);
    EXPECT_EQ(baby->currentStep(), 1);
    EXPECT_TRUE(baby->onPowder());
  }
}

TEST_F(BabyCare, AfterTheLastStepNoHandShowsAndNothingCountsAgain) {
  Build({BC::Crying});
  ASSERT_TRUE(Hand(0)->activeSelf());
  // The release alone finishes the step; no press has to come first.
  baby->PowderMouseUp();
  EXPECT_EQ(Checkpoints(), 1);
  EXPECT_FALSE(Hand(0)->activeSelf());
  BC label;
  EXPECT_FALSE(baby->CurrentStep(label)) << "the tutorial has run out";
  // Each tool is used again and given 4 seconds, more than the 3.5 of the dummy and the 3.0 of the
  // bottle, so a further count would have arrived by the end.
  baby->PowderMouseUp();
  baby->MouthPieceTriggerEnter(ObjectRef(face));
  StepSeconds(4);
  baby->MilkTriggerEnter(ObjectRef(face));
  StepSeconds(4);
  EXPECT_EQ(Checkpoints(), 1);
}

// The only tutorial is for quest 5 while quest 2 runs. The first hand stays hidden, yet the steps
// still advance through that entry, and its second hand appears once the first step is done.
TEST_F(BabyCare, WithoutATutorialOfItsQuestTheFirstOneStillCountsUnseen) {
  Build({BC::Crying, BC::MouthPiece}, /*forLevel=*/5, /*running=*/2);
  EXPECT_FALSE(Hand(0)->activeSelf()) << "no hand at the start";
  EXPECT_TRUE(logs.Contains("no tutorial for quest 2"));
  baby->PowderMouseUp();
  EXPECT_EQ(Checkpoints(), 1);
  EXPECT_TRUE(Hand(1)->activeSelf()) << "the first entry's second hand shows";
}

// The nappy gets wet between 2.4 and 2.6 seconds after the start. In the second half the drink,
// which lasts 3.0 seconds, is still going at 2.6, so the timer finds the baby busy.
TEST_F(BabyCare, AChangeDiaperStepWetsTheNappyByItselfUnlessTheBabyIsBusy) {
  Build({BC::ChangeDiaper});
  StepSeconds(2.4);
  EXPECT_FALSE(Shown(baby->WetNappy));
  StepSeconds(0.2);
  EXPECT_TRUE(Shown(baby->WetNappy));
  EXPECT_EQ(baby->condition(), BC::ChangeDiaper);

  Fresh();
  Build({BC::ChangeDiaper});
  baby->MilkTriggerEnter(ObjectRef(face));
  StepSeconds(2.6);
  EXPECT_FALSE(Shown(baby->WetNappy)) << "drinking, the baby stays dry";
}

// The four "used" flags open no panel of the stage: the quest's success screen ends the level.
// Together they make the baby beam once more.
TEST_F(BabyCare, AllFourToolsUsedShowTheHeartsAndOpenNoPanel) {
  Build({BC::DrinkMilk});
  baby->PowderMouseUp();
  baby->ToyMouseDown();
  // Used away from the face, the bottle sets its flag without starting a drink. The baby stays
  // calm, so the tissue press that follows can still bring the tears.
  baby->MilkTriggerEnter(ObjectRef(nappyArea));
  baby->TissueMouseDown();
  Wipe(0, 1.6);
  Wipe(1, 1.6);
  EXPECT_EQ(baby->allToolsUsedCount(), 0) << "the tissue is still to come";
  baby->TissueMouseUp();  // the fourth
  StepSeconds(0.4);
  EXPECT_EQ(baby->allToolsUsedCount(), 0) << "half a second after the fourth";
  StepSeconds(0.2);
  EXPECT_EQ(baby->allToolsUsedCount(), 1);
  // Lets the two seconds of hearts run out, so the hearts seen after the next press are new ones.
  StepSeconds(3);
  ASSERT_FALSE(Shown(baby->HappyEffect));
  baby->ToyMouseDown();
  StepSeconds(0.6);
  EXPECT_EQ(baby->allToolsUsedCount(), 2) << "every later use beams again";
  EXPECT_TRUE(Shown(baby->HappyEffect));
  EXPECT_FALSE(Shown(baby->GameCompletePanel));
}

TEST_F(BabyCare, TheBabyBlinksEveryThreeSecondsWhileItsFaceIsCalm) {
  Build({BC::Crying});
  // The eyes are closed at 3.05 seconds and open again by 3.25, so a blink is shorter than a
  // quarter of a second.
  StepSeconds(3.05);
  EXPECT_TRUE(Shown(baby->ClosedEye));
  StepSeconds(0.2);
  EXPECT_FALSE(Shown(baby->ClosedEye));
  baby->MilkTriggerEnter(ObjectRef(face));
  StepSeconds(3.1);
  EXPECT_FALSE(Shown(baby->ClosedEye)) << "no blink while drinking";
}

}  // namespace
}  // namespace tf::game::test
