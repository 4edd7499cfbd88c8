/*
 * Steps the Animation component of a small creature model through whole frames and checks which
 * clips play, at what time and with what weight. The fixture adds four clips to one component; the
 * tests look up their states by clip name, start them with Play, CrossFade or PlayQueued, and
 * advance the world with Step. A frame is a sixtieth of a second, so 30 frames cover the 0.5 s of
 * bite or hurt. WrapTime is tested apart from the world with plain numbers.
 */
#include <gtest/gtest.h>

#include "engine/anim/animation_system.h"
#include "tests/engine/anim/anim_fixture.h"

namespace tf::test {
namespace {

class AnimationTest : public AnimFixture {
 protected:
  Animation* anim = nullptr;
  // BuildModel has to come first, since it creates the object that model points to. The clips idle
  // and swim loop until something stops them, while bite and hurt end by themselves after one
  // pass.
  void SetUp() override {
    BuildModel();
    anim = model->AddComponent<Animation>();
    anim->AddClip(AnimationClip::Make("idle", 1.0f, WrapMode::Loop, PoseRecipe::Idle));
    anim->AddClip(AnimationClip::Make("swim", 0.8f, WrapMode::Loop, PoseRecipe::Swim));
    anim->AddClip(AnimationClip::Make("bite", 0.5f, WrapMode::Once, PoseRecipe::Bite));
    anim->AddClip(AnimationClip::Make("hurt", 0.5f, WrapMode::Once, PoseRecipe::Hurt));
  }
};

TEST_F(AnimationTest, OnceClipPlaysForItsLengthAtFixedFrameTime) {
  ASSERT_TRUE(anim->Play("bite"));
  EXPECT_FLOAT_EQ(anim->State("bite")->time, 0.0f);
  Step(29);
  EXPECT_TRUE(anim->IsPlaying("bite"));  // 29 frames after the start: 0.483 s
  Step(1);
  EXPECT_FALSE(anim->IsPlaying("bite"));  // 30 frames = 0.5 s
  EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationTest, PlayStopsOnlyTheSameLayerAndDoesNotRewindAPlayingClip) {
  // With a layer of its own, hurt is untouched when Play replaces swim with idle. It would last 30
  // frames and only 10 pass here, so it is still running when StopAll ends it.
  anim->State("hurt")->layer = 5;
  anim->Play("swim");
  anim->Play("hurt");
  Step(10);
  EXPECT_TRUE(anim->IsPlaying("swim"));
  EXPECT_TRUE(anim->IsPlaying("hurt"));
  const float t = anim->State("swim")->time;
  anim->Play("swim");
  EXPECT_FLOAT_EQ(anim->State("swim")->time, t);
  anim->Play("idle");
  EXPECT_FALSE(anim->IsPlaying("swim"));
  EXPECT_TRUE(anim->IsPlaying("hurt"));
  anim->Play("bite", PlayMode::StopAll);
  EXPECT_FALSE(anim->IsPlaying("hurt"));
  EXPECT_FALSE(anim->IsPlaying("idle"));
}

TEST_F(AnimationTest, CrossFadeMovesWeightOverTheFadeTimeThenStopsTheOld) {
  anim->Play("idle");
  Step(1);
  // The fade of 0.2 s takes 12 frames: six bring both weights to 0.5, and the next six give swim
  // full weight and stop idle. Right after the call the weight is still 0, because it moves only
  // as frames are stepped.
  anim->CrossFade("swim", 0.2f);
  EXPECT_FLOAT_EQ(anim->State("swim")->weight, 0.0f);
  Step(6);  // 0.1 s
  EXPECT_NEAR(anim->State("swim")->weight, 0.5f, 1e-4f);
  EXPECT_NEAR(anim->State("idle")->weight, 0.5f, 1e-4f);
  Step(6);
  EXPECT_FLOAT_EQ(anim->State("swim")->weight, 1.0f);
  EXPECT_FALSE(anim->IsPlaying("idle"));
  // Cross-fading to what already plays at full weight changes nothing.
  const float t = anim->State("swim")->time;
  anim->CrossFade("swim", 0.2f);
  Step(1);
  EXPECT_FLOAT_EQ(anim->State("swim")->weight, 1.0f);
  EXPECT_GT(anim->State("swim")->time, t);
}

TEST_F(AnimationTest, PlayQueuedPlayNowRestartsAtOnceAndCompleteOthersWaits) {
  // On a separate layer bite can start, and start again, while swim goes on. The 12 frames before
  // the second call move its time well past 0, so the restart can be seen.
  anim->State("bite")->layer = 15;
  anim->Play("swim");
  anim->PlayQueued("bite");
  Step(12);
  EXPECT_TRUE(anim->IsPlaying("bite"));
  anim->PlayQueued("bite");  // a second swing restarts the clip
  EXPECT_FLOAT_EQ(anim->State("bite")->time, 0.0f);
  EXPECT_TRUE(anim->IsPlaying("swim"));  // another layer

  // Stop also ends the looping swim, which leaves bite as the only clip that hurt has to wait for.
  anim->Stop();
  anim->State("bite")->layer = 0;
  anim->Play("bite");
  anim->PlayQueued("hurt", QueueMode::CompleteOthers);
  EXPECT_FALSE(anim->IsPlaying("hurt"));
  Step(30);  // bite ends on the 30th frame, hurt starts there
  EXPECT_FALSE(anim->IsPlaying("bite"));
  EXPECT_TRUE(anim->IsPlaying("hurt"));
}

// One row for a clip of length 1: the running time goes in and the expected time within the pass
// comes out.
struct WrapCase {
  WrapMode mode;
  float time;
  float expected;
};

TEST(WrapTimeTest, EachModeMapsRunningTimeIntoThePass) {
  // PingPong at 1.25 is 0.25 past the end and so on its way back at 0.75; at 2.25 it is 0.25 into
  // the next forward pass. Loop at exactly 2.0 gives the start and not the end, and at -0.25 it
  // counts back from the end to 0.75. Once and ClampForever hold the nearest end.
  const WrapCase cases[] = {
      {WrapMode::Loop, 1.25f, 0.25f},     {WrapMode::Loop, 2.0f, 0.0f},       {WrapMode::PingPong, 1.25f, 0.75f},
      {WrapMode::PingPong, 2.25f, 0.25f}, {WrapMode::Once, 1.25f, 1.0f},      {WrapMode::ClampForever, 7.0f, 1.0f},
      {WrapMode::Once, -0.5f, 0.0f},      {WrapMode::Loop, -0.25f, 0.75f},
  };
  for (const WrapCase& c : cases)
    EXPECT_NEAR(WrapTime(c.time, 1.0f, c.mode), c.expected, 1e-5f) << static_cast<int>(c.mode) << " at " << c.time;
}

TEST_F(AnimationTest, WrapModesDecideWhetherAClipKeepsPlaying) {
  struct Case {
    WrapMode mode;
    bool playingAfterTwoPasses;
  } cases[] = {{WrapMode::Once, false}, {WrapMode::Loop, true}, {WrapMode::PingPong, true},
               {WrapMode::ClampForever, true}, {WrapMode::Default, false}};
  for (const Case& c : cases) {
    // Play does not rewind a clip that is still playing, so without this a case would carry on
    // from the time the one before it had reached.
    anim->Stop();
    anim->State("bite")->wrapMode = c.mode;
    anim->Play("bite");
    // 61 frames are one more than two passes of the 0.5 s clip. Default ends here like Once
    // because the player's own mode has not been changed yet.
    Step(61);
    EXPECT_EQ(anim->IsPlaying("bite"), c.playingAfterTwoPasses) << static_cast<int>(c.mode);
  }
  // Default defers to the player's own mode.
  anim->wrapMode = WrapMode::Loop;
  anim->State("bite")->wrapMode = WrapMode::Default;
  anim->Play("bite");
  Step(61);
  EXPECT_TRUE(anim->IsPlaying("bite"));
}

TEST_F(AnimationTest, SpeedScalesTimeAndTimeScaleZeroFreezes) {
  (*anim)["bite"].speed = 2;
  anim->Play("bite");
  // Double speed uses up the 0.5 s clip in 15 frames; the 16th is one to spare.
  Step(16);
  EXPECT_FALSE(anim->IsPlaying("bite"));  // 15 frames at double speed = 0.5 s
  anim->Play("swim");
  Step(3);
  const float t = anim->State("swim")->time;
  // Frames still run at scale 0 but bring no game time, so ten of them leave the clip's time where
  // it was.
  world().time().SetTimeScale(0);
  Step(10);
  EXPECT_FLOAT_EQ(anim->State("swim")->time, t);
}

TEST_F(AnimationTest, MissingClipsAreLoggedOnceAndHarmless) {
  EXPECT_FALSE(anim->Play("nope"));
  anim->CrossFade("nope");
  (*anim)["nope"].speed = 3;
  // Indexing returns a reference even for an unknown name, so the write above had somewhere to go.
  // A null state here shows that it did not create a clip state under that name.
  EXPECT_EQ(anim->State("nope"), nullptr);
  EXPECT_FALSE(anim->IsPlaying("nope"));
  // Play, CrossFade, indexing, State and IsPlaying have all been given the missing name by now,
  // and together they may log one line.
  int lines = 0;
  for (const auto& l : logs.Lines()) lines += l.text.find("'nope'") != std::string::npos;
  EXPECT_EQ(lines, 1);
  Step(2);
}

TEST_F(AnimationTest, ClipsFromTheFieldsPlayAutomatically) {
  GameObject* other = Make("Other");
  auto* a = other->AddComponent<Animation>();
  EXPECT_FALSE(a->isPlaying());
  // Fields as the loader fills them, then a fresh copy (Awake builds the states from `clips`).
  a->clips = {AnimationClip::Make("idle", 1, WrapMode::Loop, PoseRecipe::Idle)};
  a->clip = "idle";
  GameObject* copy = world().Instantiate(*other);
  auto* b = copy->GetComponent<Animation>();
  EXPECT_TRUE(b->IsPlaying("idle"));
  EXPECT_EQ(b->GetClipCount(), 1);
  ASSERT_NE(world().GetSystem<AnimationSystem>(), nullptr);
  // The three are the fixture's model, Other and the copy. Deactivating the copy takes it out of
  // the count, though its object still exists.
  EXPECT_EQ(world().GetSystem<AnimationSystem>()->animationCount(), 3u);
  copy->SetActive(false);
  EXPECT_EQ(world().GetSystem<AnimationSystem>()->animationCount(), 2u);
}

}  // namespace
}  // namespace tf::test
