/*
 * Plays recipe-built clips on a rigged model and checks where its parts end up. The fixture builds
 * the model and registers four clips on one Animation, the tests start them by name and advance
 * whole frames, and the results are read back from the part transforms as angles from rest and
 * local positions. Frames last 1/60 s, so the step counts place a test at a chosen point of a
 * clip.
 */
#include <gtest/gtest.h>

#include "tests/engine/anim/anim_fixture.h"

namespace tf::test {
namespace {

class PoseTest : public AnimFixture {
 protected:
  Animation* anim = nullptr;
  void SetUp() override {
    BuildModel();
    anim = model->AddComponent<Animation>();
    anim->AddClip(AnimationClip::Make("swim", 1.0f, WrapMode::Loop, PoseRecipe::Swim));
    anim->AddClip(AnimationClip::Make("bite", 0.5f, WrapMode::Once, PoseRecipe::Bite));
    anim->AddClip(AnimationClip::Make("death", 1.0f, WrapMode::ClampForever, PoseRecipe::Death));
    anim->AddClip(AnimationClip::Make("idle", 2.0f, WrapMode::Loop, PoseRecipe::Idle));
  }
};

// A capital or an underscore ends the first word, so TailTip is a Tail and Leg_2 a Leg, while
// Bodyguard runs on in lower case and is no part. The role is compared for matches alone; the role
// in the other rows is filler.
TEST(PoseRigTest, PartRolesComeFromTheFirstWordOfTheName) {
  struct Case {
    const char* name;
    bool isPart;
    PartRole role;
  } cases[] = {{"Body", true, PartRole::Body},   {"TailTip", true, PartRole::Tail}, {"FinL", true, PartRole::Fin},
               {"jaw", true, PartRole::Jaw},     {"Leg_2", true, PartRole::Leg},    {"Head", true, PartRole::Head},
               {"Bodyguard", false, PartRole::Body}, {"Hat", false, PartRole::Body},   {"Trunk", false, PartRole::Body}};
  for (const Case& c : cases) {
    PartRole role = PartRole::Body;
    EXPECT_EQ(PoseRig::RoleOf(c.name, role), c.isPart) << c.name;
    if (c.isPart) {
      EXPECT_EQ(role, c.role) << c.name;
    }
  }
}

TEST_F(PoseTest, SwimWigglesTheTailBackAndForthAndStopRestoresTheRestPose) {
  anim->Play("swim");
  float minYaw = 0, maxYaw = 0, maxFin = 0;
  for (int i = 0; i < 60; ++i) {
    Step(1);
    maxFin = std::max(maxFin, AngleOf(finL));
    float yaw = math::EulerAngles(tail->transform().localRotation()).y;
    // Turns 340 into -20. Without this a swing to the other side would raise maxYaw and leave
    // minYaw at 0.
    if (yaw > 180) yaw -= 360;
    minYaw = std::min(minYaw, yaw);
    maxYaw = std::max(maxYaw, yaw);
  }
  EXPECT_GT(maxYaw, 15.0f);
  EXPECT_LT(minYaw, -15.0f);
  EXPECT_GT(maxFin, 15.0f);
  anim->Stop();
  Step(1);
  EXPECT_LT(AngleOf(tail), 1e-3f);
  EXPECT_EQ(tail->transform().localPosition(), Vec3(0, 0, -0.7f));
  EXPECT_LT(AngleOf(model->transform().Find("Body/Head/Hat")), 1e-3f);
}

TEST_F(PoseTest, BiteOpensTheJawAndLungesThenCloses) {
  anim->Play("bite");
  Step(16);  // mid-clip
  EXPECT_GT(AngleOf(jaw), 30.0f);
  EXPECT_GT(body->transform().localPosition().z, 0.2f);
  // 36 frames in all make 0.6 s, past the end of the 0.5 s clip.
  Step(20);  // over: back at rest
  EXPECT_LT(AngleOf(jaw), 1e-3f);
  EXPECT_NEAR(body->transform().localPosition().z, 0.0f, 1e-5f);
}

TEST_F(PoseTest, DeathRollsTheBodyOverAndStays) {
  anim->Play("death");
  // Twice the clip length, so a state that still plays shows ClampForever holding the last pose.
  StepSeconds(2.0);
  EXPECT_TRUE(anim->IsPlaying("death"));
  EXPECT_NEAR(AngleOf(body), 180.0f, 0.5f);
  EXPECT_LT(body->transform().localPosition().y, -0.25f);
}

TEST_F(PoseTest, UpperLayerWithMixingTransformLeavesTheRestToTheLowerLayer) {
  AnimationState& bite = (*anim)["bite"];
  bite.layer = 15;
  bite.AddMixingTransform(&head->transform());  // head and jaw only
  anim->Play("swim");
  anim->Play("bite");
  Step(16);
  EXPECT_GT(AngleOf(jaw), 30.0f);
  // The body lunges only when the bite drives it; here the swim keeps it.
  EXPECT_LT(std::abs(body->transform().localPosition().z), 1e-4f);
  EXPECT_GT(AngleOf(tail), 1.0f);  // the swim still wiggles the tail
  // Without the restriction a full-weight upper layer takes every part.
  bite.RemoveMixingTransform(&head->transform());
  anim->PlayQueued("bite");
  Step(16);
  EXPECT_GT(body->transform().localPosition().z, 0.2f);
}

TEST_F(PoseTest, CrossFadeBlendsTheTwoPoses) {
  anim->Play("bite");
  anim->State("bite")->wrapMode = WrapMode::ClampForever;
  anim->State("bite")->time = 0.25f;  // jaw fully open, held by the clamp
  // With its time frozen the bite keeps one jaw angle, so a later change can come from the fade
  // alone.
  anim->State("bite")->speed = 0;
  Step(1);
  const float open = AngleOf(jaw);
  anim->CrossFade("idle", 0.5f);
  Step(16);  // ~half way
  const float half = AngleOf(jaw);
  // 16 frames are 0.267 s of the 0.5 s fade, which leaves the bite about 0.47 of the weight; the
  // band of 0.3 to 0.7 surrounds that.
  EXPECT_LT(half, open * 0.7f);
  EXPECT_GT(half, open * 0.3f);
}

TEST_F(PoseTest, UnchangedPartsKeepTheirTransformVersion) {
  Step(1);
  // Taken after one step, so the single permitted write of the rest pose is already counted.
  const uint32_t v = tail->transform().version();
  Step(5);  // nothing plays: rest pose written once at most
  EXPECT_EQ(tail->transform().version(), v);
}

}  // namespace
}  // namespace tf::test
