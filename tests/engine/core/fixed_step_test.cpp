// The fixed-step loop: how many steps a frame runs, the per-frame cap and its dropped backlog,
// and the steps the clock refuses.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "tests/support/world_fixture.h"

namespace tf::test {
namespace {

class FixedStepCounter : public Component {
  TF_COMPONENT(FixedStepCounter, Component)
 public:
  int steps = 0;
  void FixedUpdate() override { ++steps; }
};
TF_REGISTER_COMPONENT(FixedStepCounter);

constexpr float kLongFrame = 1.0f;  // clamped to the longest frame, 1/3 s
constexpr float kSixtieth = 1.0f / 60;

struct StepCase {
  const char* name;
  float step;
  int cap;  // 0: the default
  std::vector<float> frames;
  std::vector<int> expectedSteps;  // per frame
  int expectedWarnings;
};

class FixedStep : public WorldFixture {};

// Binary fractions (1/1024 s steps, 1/64 s frames) keep the expected counts exact.
TEST_F(FixedStep, StepsPerFrameAreCappedAndTheBacklogDropped) {
  const std::vector<StepCase> cases = {
      {"the default 1/60 s step within the longest frame stays under the cap", kSixtieth, 0,
       {kLongFrame, kLongFrame, kLongFrame, kSixtieth}, {20, 20, 20, 1}, 0},
      {"a short step after a stall: the cap once, then the usual count", 1.0f / 1024, 0,
       {0.25f, 1.0f / 64, 1.0f / 64}, {25, 16, 16}, 1},
      {"a run of capped frames warns once", 1.0f / 1024, 0, {1.0f / 16, 1.0f / 16, 1.0f / 16}, {25, 25, 25}, 1},
      {"a new run of drops after a normal frame warns again", 1.0f / 1024, 0,
       {0.25f, 1.0f / 64, 0.25f}, {25, 16, 25}, 2},
      {"a lower cap set by the game", 1.0f / 1024, 4, {1.0f / 64, 1.0f / 64}, {4, 4}, 1},
      {"a vanishing step still lets every frame end", 1e-30f, 0, {kSixtieth, kSixtieth, kSixtieth}, {25, 25, 25}, 1},
      {"a step longer than any frame never runs, game time goes on", 1e9f, 0,
       {kSixtieth, kSixtieth, kLongFrame}, {0, 0, 0}, 0},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorld();
    logs.Clear();
    Time& time = world().time();
    ASSERT_TRUE(time.SetFixedDeltaTime(c.step));
    if (c.cap > 0) {
      ASSERT_TRUE(time.SetMaximumFixedStepsPerFrame(c.cap));
    }
    auto* counter = Make("counter")->AddComponent<FixedStepCounter>();
    double expectedTime = 0;
    std::vector<int> steps;
    for (float dt : c.frames) {
      const int before = counter->steps;
      world().Step(dt);
      steps.push_back(counter->steps - before);
      expectedTime += std::min(dt, time.maximumDeltaTime());
      EXPECT_NEAR(time.time(), expectedTime, 1e-6);
      // Dropped steps count as run: fixed time never falls a step or more behind game time.
      EXPECT_GE(time.time() - time.fixedTime(), -1e-6);
      EXPECT_LT(time.time() - time.fixedTime(), static_cast<double>(c.step) + 1e-6);
    }
    EXPECT_EQ(steps, c.expectedSteps);
    EXPECT_EQ(logs.Count(LogLevel::Warning), c.expectedWarnings);
    if (c.expectedWarnings > 0) {
      EXPECT_TRUE(logs.Contains("the fixed steps fell behind", LogLevel::Warning));
    }
  }
}

TEST_F(FixedStep, TheDefaultCapAllowsTheDefaultStepAtTheLongestFrame) {
  const Time time;
  EXPECT_GE(static_cast<float>(time.maximumFixedStepsPerFrame()) * kSixtieth, time.maximumDeltaTime());
  // ...but keeps a millisecond step from running hundreds of steps in one frame.
  EXPECT_LT(time.maximumFixedStepsPerFrame(), 100);
}

TEST_F(FixedStep, RefusedStepsAndCapsKeepTheCurrentOnes) {
  Time& time = world().time();
  ASSERT_TRUE(time.SetFixedDeltaTime(0.02f));
  constexpr float kInf = std::numeric_limits<float>::infinity();
  for (float bad : {0.0f, -0.01f, std::numeric_limits<float>::quiet_NaN(), kInf, -kInf}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(time.SetFixedDeltaTime(bad));
    EXPECT_EQ(time.fixedDeltaTime(), 0.02f);
  }
  const int cap = time.maximumFixedStepsPerFrame();
  EXPECT_FALSE(time.SetMaximumFixedStepsPerFrame(0));
  EXPECT_FALSE(time.SetMaximumFixedStepsPerFrame(-3));
  EXPECT_EQ(time.maximumFixedStepsPerFrame(), cap);
  EXPECT_TRUE(time.SetMaximumFixedStepsPerFrame(1));
  EXPECT_EQ(time.maximumFixedStepsPerFrame(), 1);
}

}  // namespace
}  // namespace tf::test
