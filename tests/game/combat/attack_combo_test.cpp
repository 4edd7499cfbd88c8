// The melee combo: release timing with the key held, the after-combo pause on both animation
// paths, continuing or restarting the combo after a break, movement rules during a swing, and a
// missing combo clip.

#include <gtest/gtest.h>

#include <vector>

#include "tests/game/combat/attack_fixture.h"

namespace tf::game {
namespace {

using test::AttackFixture;
using test::SceneOptions;

constexpr double kFrame = tf::test::WorldFixture::kFrameTime;

struct Release {
  double time;
  int clip;
};

class AttackComboTest : public AttackFixture {
 protected:
  /// Steps frame by frame for `seconds`, noting each new hit object with the clip playing then.
  std::vector<Release> Record(double seconds) {
    std::vector<Release> out;
    int seen = HitCount();
    const double end = Now() + seconds;
    while (Now() < end) {
      Step();
      const int n = HitCount();
      for (; seen < n; ++seen) out.push_back({Now(), PlayingComboClip()});
    }
    return out;
  }
};

TEST_F(AttackComboTest, HeldKeySwingsThreeClipsThenPausesThenStartsAgainAtClipZero) {
  Load();
  HoldAttack(true);
  Step();
  const double pressed = Now();
  EXPECT_TRUE(attack->isCasting);
  EXPECT_TRUE(voice->isPlaying()) << "the first step's voice";
  const std::vector<Release> r = Record(2.0);
  ASSERT_GE(r.size(), 4u);

  // Each step: atkDelay1 (0.1) to the release, attackSpeed (0.15) before the next run may start,
  // plus up to two frames where the next run waits for the frame after the previous one ended.
  EXPECT_NEAR(r[0].time - pressed, 0.1, kFrame + 1e-6);
  for (int i = 1; i < 3; ++i) {
    const double gap = r[static_cast<size_t>(i)].time - r[static_cast<size_t>(i - 1)].time;
    EXPECT_GE(gap, 0.25 - 1e-6) << "release " << i;
    EXPECT_LE(gap, 0.25 + 2 * kFrame + 1e-6) << "release " << i;
  }
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r[static_cast<size_t>(i)].clip, i % 3) << "release " << i;

  // After the last clip: the clip's length (0.6) of pause, then a new swing's atkDelay1.
  const double pause = r[3].time - r[2].time;
  EXPECT_GE(pause, 0.6 + 0.1 - 1e-6);
  EXPECT_LE(pause, 0.6 + 0.1 + 3 * kFrame + 1e-6);
}

TEST_F(AttackComboTest, NoInputCountsDuringTheAfterComboPause) {
  Load();
  HoldAttack(true);
  ASSERT_TRUE(StepUntil([&] { return attack->atkDelay; }));
  ASSERT_TRUE(attack->atkDelay);
  EXPECT_EQ(attack->c, 0);
  const int hits = HitCount();
  HoldButton("Fire2", true);  // a cast is ignored too
  StepSeconds(0.5);
  EXPECT_TRUE(attack->atkDelay);
  EXPECT_EQ(HitCount(), hits);
  EXPECT_EQ(status->mana, 100);
}

TEST_F(AttackComboTest, AfterComboPauseIsClipLengthOnLegacyAndPlayingCountMinusTrimOnStateMachine) {
  struct Case {
    bool mecanim;
    double pause;
  };
  for (const Case& k : {Case{false, 0.6}, Case{true, 0.7}}) {
    SCOPED_TRACE(k.mecanim ? "state machine" : "legacy");
    Load({.mecanim = k.mecanim});
    HoldAttack(true);
    ASSERT_TRUE(StepUntil([&] { return attack->atkDelay; }));
    ASSERT_TRUE(attack->atkDelay);
    const double began = Now();
    ASSERT_TRUE(StepUntil([&] { return !attack->atkDelay; }));
    EXPECT_GE(Now() - began, k.pause - 1e-6);
    EXPECT_LE(Now() - began, k.pause + kFrame + 1e-6);
    HoldAttack(false);
    world().DestroyImmediate(player);
    Step();
  }
}

TEST_F(AttackComboTest, ABreakOfHalfASecondAfterNextFireRestartsTheCombo) {
  struct Case {
    double breakAfterNextFire;
    int expectedClip;
  };
  const Case cases[] = {{0.3, 1}, {0.45, 1}, {0.6, 0}, {2.0, 0}};
  Load();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.breakAfterNextFire);
    HoldAttack(true);
    Step();
    HoldAttack(false);
    const int before = HitCount();
    ASSERT_TRUE(StepUntil([&] { return HitCount() != before; }));
    ASSERT_EQ(PlayingComboClip(), 0) << "each case starts from a fresh combo";
    const double nextFire = attack->nextFire;
    ASSERT_TRUE(StepUntil([&] { return !attack->isCasting; }));
    ASSERT_TRUE(StepUntil([&] { return Now() >= nextFire + k.breakAfterNextFire; }));
    HoldAttack(true);
    Step();
    HoldAttack(false);
    ASSERT_TRUE(StepUntil([&] { return HitCount() != before + 1; }));
    EXPECT_EQ(PlayingComboClip(), k.expectedClip);
    ASSERT_TRUE(StepUntil([&] { return !attack->isCasting; }));
    StepSeconds(1.0);  // leave the combo long enough to start over next case
  }
}

TEST_F(AttackComboTest, MovementRuleDuringASwing) {
  struct Case {
    int32_t weaponValue;
    whileAtk rule;
    bool controlDuringSwing;
    bool attackingDuringSwing;
  };
  const Case cases[] = {
      {0, whileAtk::MeleeFwd, false, false},
      {1, whileAtk::Immobile, false, true},
      {2, whileAtk::WalkFree, true, false},
      {7, whileAtk::MeleeFwd, false, false},
  };
  Load();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.weaponValue);
    attack->WhileAttackSet(k.weaponValue);
    EXPECT_EQ(attack->whileAttack, k.rule);
    HoldAttack(true);
    Step();
    HoldAttack(false);
    EXPECT_TRUE(attack->isCasting);
    EXPECT_EQ(motor->canControl, k.controlDuringSwing);
    EXPECT_EQ(attack->isAttacking, k.attackingDuringSwing);
    ASSERT_TRUE(StepUntil([&] { return !attack->isCasting; }));
    EXPECT_TRUE(motor->canControl);
    EXPECT_FALSE(attack->isAttacking);
    StepSeconds(1.0);
  }
}

TEST_F(AttackComboTest, MissingComboClipLogsAndReleasesNothingButKeepsTheRequest) {
  Load({.combo = R"([{"name": "bite1", "length": 0.6}, {"name": ""}])"});
  HoldAttack(true);
  Step();
  HoldAttack(false);
  ASSERT_TRUE(StepUntil([&] { return !attack->isCasting; }));
  ASSERT_EQ(HitCount(), 1);
  ASSERT_EQ(attack->c, 1);
  StepSeconds(0.3);
  HoldAttack(true);
  Step();
  HoldAttack(false);
  EXPECT_TRUE(logs.Contains("Please assign attack animation in Attack Combo"));
  EXPECT_FALSE(attack->isCasting);
  EXPECT_EQ(HitCount(), 1);
  EXPECT_EQ(attack->conCombo, 1);
}

TEST_F(AttackComboTest, HitsAppearAtTheAttackPointCarryingTheStatusAttackValues) {
  Load();
  status->addAtk = 55;  // refreshed from the status at each swing
  status->addMatk = 9;
  status->hiddenStatus.drainTouch = 4;
  HoldAttack(true);
  Step();
  HoldAttack(false);
  ASSERT_TRUE(StepUntil([&] { return HitCount() != 0; }));
  BulletStatusC* hit = Hits()[0];
  const Transform& point = world().Find("Player/AttackPoint")->transform();
  EXPECT_EQ(hit->playerAttack, 55);
  EXPECT_EQ(hit->shooterTag, "Player");
  EXPECT_EQ(hit->shooter.Get(), player);
  EXPECT_EQ(hit->drainHp, 4);
  EXPECT_NEAR(glm::length(hit->transform().position() - point.position()), 0, 1e-5);
  EXPECT_NEAR(glm::abs(glm::dot(hit->transform().rotation(), point.rotation())), 1, 1e-5);
}

}  // namespace
}  // namespace tf::game
