// The patrol: walk stretches, idling and random turns, the pitch rule, turns on contact, run mode,
// and the pauses while the AI chases or everything is frozen.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/primitive_colliders.h"
#include "game/creatures/ai_set.h"
#include "game/creatures/global_condition.h"
#include "game/creatures/patrolling_ai.h"
#include "tests/support/world_fixture.h"

namespace tf::game {
namespace {

// Pitch in -180..180 from the [0, 360) Euler angles.
float Pitch(const Transform& t) {
  // An upward or downward tilt stored as 325 comes back as -35, which lets the tests compare
  // against a plain range.
  const float x = t.eulerAngles().x;
  return x > 180 ? x - 360 : x;
}

class PatrolTest : public test::WorldFixture {
 protected:
  // A predator with no target around, so its AI stays Idle and the patrol runs.
  PatrollingAiC* Creature(const std::string& name = "Shark") {
    GameObject* o = Make(name);
    // The tests change fields of the finished creature before the first Step(), because the patrol
    // reads the AI's clips at start-up. The member ai refers to the creature made last.
    o->AddComponent<CharacterController>();
    ai = o->AddComponent<AIsetC>();
    ai->Agressive = true;
    ai->movingAnimation = "swim";
    ai->walkAnimation = "walk";
    ai->idleAnimation = "idle";
    return o->AddComponent<PatrollingAiC>();
  }
  // Builds a contact by hand so that a test can call the handler without a real collision. Just
  // the collider and the object are filled in; the object's name is what the tests vary.
  ControllerColliderHit HitOn(const std::string& otherName) {
    GameObject* other = Make(otherName);
    ControllerColliderHit hit;
    hit.collider = other->AddComponent<BoxCollider>();
    hit.gameObject = other;
    return hit;
  }

  AIsetC* ai = nullptr;
};

TEST_F(PatrolTest, StartUpTakesModelAndClipsFromTheAi) {
  PatrollingAiC* p = Creature();
  Step();
  EXPECT_EQ(p->ai.Get(), ai);
  // No model was assigned, so the patrol falls back to its own object.
  EXPECT_EQ(p->mainModel.Get(), &p->gameObject());
  EXPECT_EQ(p->movingAnimation, "swim");
  EXPECT_EQ(p->walkAnimation, "walk");
  EXPECT_EQ(p->idleAnimation, "idle");
}

TEST_F(PatrolTest, WalkIdlesThenMovesThreeSecondsAndTurnsAgainAtOnce) {
  PatrollingAiC* p = Creature();
  Step();
  // Idle for the initial 2 s.
  StepSeconds(1.9);
  EXPECT_EQ(p->state, PatrollingAiC::kIdle);
  EXPECT_EQ(p->transform().position(), Vec3(0));
  // The frame limit makes a creature that stays idle fail the assertion below instead of hanging
  // the test.
  int frames = 0;
  while (p->state == PatrollingAiC::kIdle && frames++ < 30) Step();
  ASSERT_EQ(p->state, PatrollingAiC::kMoving);
  EXPECT_FLOAT_EQ(p->speed, 1.5f);
  EXPECT_FLOAT_EQ(p->idleDuration, 0);  // Duration 0 copied at the walk turn
  // Position and heading are taken after the turn, so the measured path belongs to this stretch
  // alone.
  const Vec3 start = p->transform().position();
  const Vec3 heading = p->transform().forward();
  frames = 0;
  while (p->state == PatrollingAiC::kMoving && frames++ < 400) Step();
  ASSERT_EQ(p->state, PatrollingAiC::kIdle);
  // The allowance of 2.5 frames covers the frames in which the state changes at either end of the
  // stretch.
  EXPECT_NEAR(frames * kFrameTime, 3.0f, 2.5f * kFrameTime);
  const Vec3 moved = p->transform().position() - start;
  // Walk speed 1.5 over 3 s gives 4.5 units.
  EXPECT_NEAR(glm::length(moved), 4.5f, 0.06f);
  // The dot product of two unit vectors is 1 when they point the same way, so this checks that the
  // creature walked straight ahead.
  EXPECT_NEAR(glm::dot(glm::normalize(moved), heading), 1.0f, 1e-3f);
  // The next frame turns again (idleDuration is 0) and sets off.
  Step();
  EXPECT_EQ(p->state, PatrollingAiC::kMoving);
}

TEST_F(PatrolTest, OnlyUseYKeepsThePitchOfRandomTurns) {
  struct Case {
    bool onlyUseY;
    bool pitchKept;
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.onlyUseY);
    PatrollingAiC* p = Creature();
    p->OnlyUseY = c.onlyUseY;
    // The pitch of 20 is the value to be kept or replaced, and the roll of 15 is there to be
    // cleared.
    p->transform().SetEulerAngles({20, 0, 15});
    Step();
    bool pitchChanged = false;
    // Headings are random, so the limits are checked over many turns rather than one.
    for (int n = 0; n < 50; ++n) {
      p->RandomTurning();
      const Vec3 e = p->transform().eulerAngles();
      const float pitch = Pitch(p->transform());
      // Roll is folded around zero first: 359.99 would read as -0.01 and pass, where the raw angle
      // would look far off.
      EXPECT_NEAR(std::fmod(e.z + 360.0f, 360.0f) < 180 ? e.z : e.z - 360, 0, 1e-2f);  // roll cleared
      EXPECT_GE(pitch, -35.01f);
      EXPECT_LE(pitch, 34.01f);
      if (c.onlyUseY) {
        EXPECT_NEAR(pitch, 20, 1e-2f);
      }
      // A single random pitch may land close to 20, so one clear change among the 50 turns is
      // enough.
      pitchChanged |= std::fabs(pitch - 20) > 0.5f;
    }
    EXPECT_EQ(pitchChanged, !c.pitchKept);
    world().DestroyImmediate(&p->gameObject());
  }
}

TEST_F(PatrolTest, ContactTurnsAwayExceptOnTerrainAndRoofs) {
  struct Case {
    const char* other;
    bool turns;
  };
  // "Terrain" has to match as a whole name, since "Terrain2" turns the creature, while "Roof" also
  // counts inside a longer name such as "HouseRoof_2".
  const Case cases[] = {{"Terrain", false}, {"Roof", false},   {"HouseRoof_2", false},
                        {"Rock", true},     {"Terrain2", true}, {"Wall", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.other);
    PatrollingAiC* p = Creature();
    Step();
    // A yaw of 270 lies outside the range of 0 to 179 that a contact turn draws from, so a turn
    // cannot be mistaken for no turn.
    p->transform().SetEulerAngles({0, 270, 0});
    const int state = p->state;
    const float wait = p->wait;
    p->OnControllerColliderHit(HitOn(c.other));
    const float yaw = p->transform().eulerAngles().y;
    if (c.turns) {
      EXPECT_GE(yaw, -0.01f);
      EXPECT_LT(yaw, 179.01f);
    } else {
      EXPECT_NEAR(yaw, 270, 1e-3f);
    }
    // A contact changes the heading alone. State and timer stay as they were, so a running stretch
    // is neither cut short nor restarted.
    EXPECT_EQ(p->state, state);
    EXPECT_FLOAT_EQ(p->wait, wait);
    world().DestroyImmediate(&p->gameObject());
  }
}

// The two creatures differ in name only, and that decides whether a contact turn keeps the pitch.
// The swimmer must keep it in all 20 rounds; for the other, one visible change is enough.
TEST_F(PatrolTest, ContactTurnKeepsThePitchOnlyForSwimmers) {
  bool fishPitchChanged = false;
  for (int n = 0; n < 20; ++n) {
    PatrollingAiC* swimmer = Creature("FishSwimmer");
    PatrollingAiC* fish = Creature("Fish");
    Step();
    swimmer->transform().SetEulerAngles({20, 0, 0});
    fish->transform().SetEulerAngles({20, 0, 0});
    swimmer->OnControllerColliderHit(HitOn("Rock"));
    fish->OnControllerColliderHit(HitOn("Rock"));
    EXPECT_NEAR(Pitch(swimmer->transform()), 20, 1e-2f);
    fishPitchChanged |= std::fabs(Pitch(fish->transform()) - 20) > 0.5f;
    world().DestroyImmediate(&swimmer->gameObject());
    world().DestroyImmediate(&fish->gameObject());
  }
  EXPECT_TRUE(fishPitchChanged);
}

TEST_F(PatrolTest, BumpingIntoAWallWhileWalkingTurnsTheCreature) {
  PatrollingAiC* p = Creature();
  // Without an initial wait the first turn comes right after the start-up frame.
  p->idleDuration = 0;
  Step();
  Step();  // the first turn
  ASSERT_EQ(p->state, PatrollingAiC::kMoving);
  p->transform().SetEulerAngles({0, 270, 0});  // facing -x
  GameObject* wall = Make("Reef");
  wall->transform().SetPosition({-1.2f, 0, 0});
  // The face towards the creature lies at -1.2 + 0.25 = -0.95, and the box is tall and wide enough
  // that it cannot be passed at this heading.
  wall->AddComponent<BoxCollider>()->size = {0.5f, 10, 10};
  StepSeconds(0.5);
  const float yaw = p->transform().eulerAngles().y;
  EXPECT_LT(yaw, 180.0f);  // turned to a heading between 0 and 179
  EXPECT_GT(p->transform().position().x, -1.2f);
}

TEST_F(PatrolTest, RunModeTurnsAtOnceAndRunsInStretches) {
  PatrollingAiC* p = Creature();
  Step();
  ASSERT_EQ(p->state, PatrollingAiC::kIdle);
  // Run is switched on during the initial wait, and the very next frame must turn and set off
  // without waiting for it to end.
  p->Run = true;
  Step();
  EXPECT_EQ(p->i, 1);
  EXPECT_EQ(p->state, PatrollingAiC::kMoving);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_FLOAT_EQ(p->idleDuration, 0);
  // Switching Run off keeps the stretch; the next turn is a walk turn and clears i.
  p->Run = false;
  // Slightly longer than one stretch, so the turn that follows has already taken place and brought
  // back the walk speed.
  StepSeconds(3.1);
  EXPECT_EQ(p->i, 0);
  EXPECT_FLOAT_EQ(p->speed, 1.5f);
}

TEST_F(PatrolTest, RunModeWithZeroMoveDurationTurnsEveryFrameWithoutMoving) {
  PatrollingAiC* p = Creature();
  // A stretch of zero length ends in the frame that starts it, so the creature is idle whenever
  // the test looks.
  p->moveDuration = 0;
  p->Run = true;
  Step();
  const Vec3 at = p->transform().position();
  int turns = 0;
  float yaw = p->transform().eulerAngles().y;
  for (int n = 0; n < 20; ++n) {
    Step();
    EXPECT_EQ(p->state, PatrollingAiC::kIdle);
    const float now = p->transform().eulerAngles().y;
    // Counts frames whose yaw differs from the frame before, which stands for one turn.
    turns += std::fabs(now - yaw) > 1e-3f;
    yaw = now;
  }
  EXPECT_GE(turns, 18);  // a repeated heading has a chance of 1 in 360 per frame
  EXPECT_EQ(p->transform().position(), at);
}

TEST_F(PatrolTest, SuspendedWhileTheAiIsNotIdle) {
  PatrollingAiC* p = Creature();
  p->idleDuration = 0;
  Step(2);
  ASSERT_EQ(p->state, PatrollingAiC::kMoving);
  ai->followState = EnemyAiBase::AIState::Patrol;  // the AI leaves this state alone
  const Vec3 at = p->transform().position();
  // The timer is compared as well as the position: a suspended patrol must pause its stretch, not
  // let it run out unseen.
  const float wait = p->wait;
  StepSeconds(1);
  EXPECT_EQ(p->transform().position(), at);
  EXPECT_FLOAT_EQ(p->wait, wait);
  ai->followState = EnemyAiBase::AIState::Idle;
  Step();
  EXPECT_NE(p->transform().position(), at);
}

// Unlike the suspension by the AI state, which keeps state and timer, the freeze puts the patrol
// back to idle and clears the timer.
TEST_F(PatrolTest, FreezeAllKeepsTheCreatureIdle) {
  PatrollingAiC* p = Creature();
  p->idleDuration = 0;
  // The first frame is start-up and the second makes the first turn, as idleDuration is 0.
  Step(2);
  ASSERT_EQ(p->state, PatrollingAiC::kMoving);
  GlobalConditionC::Globals(world()).freezeAll = true;
  const Vec3 at = p->transform().position();
  StepSeconds(1);
  EXPECT_EQ(p->state, PatrollingAiC::kIdle);
  EXPECT_FLOAT_EQ(p->wait, 0);
  EXPECT_EQ(p->transform().position(), at);
}

TEST_F(PatrolTest, WithoutAMovingClipATurnKeepsSpeedAndDurations) {
  PatrollingAiC* p = Creature();
  // Cleared before the first step, so the patrol copies an empty clip name at start-up.
  ai->movingAnimation.clear();
  // The values 9 and 7 differ from the defaults. A turn that copied them would show 9 in speed and
  // 7 in idleDuration, instead of the 4 and 2 expected below.
  p->walkSpeed = 9;
  p->Duration = 7;
  Step();
  p->RandomTurning();
  EXPECT_EQ(p->state, PatrollingAiC::kMoving);
  EXPECT_FLOAT_EQ(p->speed, 4);
  EXPECT_FLOAT_EQ(p->idleDuration, 2);
}

}  // namespace
}  // namespace tf::game
