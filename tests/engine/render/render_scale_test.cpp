// The render scale chooser fed made-up frame times: when it steps down and up, how far, and that
// its hysteresis keeps it from hunting between two scales.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/render/render_scale.h"

namespace tf::test {
namespace {

constexpr float kTarget = 1.0f / 60.0f;

RenderScaleChooser::Options SmallWindow() {
  RenderScaleChooser::Options o;
  o.targetFrameSeconds = kTarget;
  o.windowFrames = 10;
  return o;
}

// Feeds `frames` frames of `seconds` each; returns the scale after the last.
float Feed(RenderScaleChooser& chooser, int frames, float seconds) {
  float scale = chooser.scale();
  for (int i = 0; i < frames; ++i) scale = chooser.AddFrame(seconds);
  return scale;
}

// A fragment-bound frame: its time grows with the pixels drawn (the full-size frame takes `full`).
float FrameAt(float scale, float full) { return full * scale * scale; }

TEST(RenderScale, SnapsIntoTheRangeAndOntoSteps) {
  struct Case {
    float in, out;
  } cases[] = {{1.0f, 1.0f}, {0.5f, 0.5f}, {0.74f, 0.7f}, {0.76f, 0.8f}, {0.2f, 0.5f},
               {3.0f, 1.0f}, {-1.0f, 0.5f}, {std::numeric_limits<float>::quiet_NaN(), 1.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(SnapRenderScale(c.in), c.out) << c.in;
}

TEST(RenderScale, StepsOnlyOnceAWindowOfFramesHasBeenMeasured) {
  struct Case {
    const char* what;
    float start;
    float frameSeconds;
    float afterNineFrames, afterTen;
  } cases[] = {
      {"slow frames step down by one", 1.0f, 0.030f, 1.0f, 0.9f},
      {"frames just inside the slack keep the scale", 1.0f, kTarget * 1.05f, 1.0f, 1.0f},
      {"fast frames step up by one", 0.5f, 0.004f, 0.5f, 0.6f},
      {"the floor holds however slow", 0.5f, 0.200f, 0.5f, 0.5f},
      {"the top holds however fast", 1.0f, 0.001f, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    RenderScaleChooser chooser(SmallWindow(), c.start);
    EXPECT_FLOAT_EQ(Feed(chooser, 9, c.frameSeconds), c.afterNineFrames) << c.what;
    EXPECT_FLOAT_EQ(chooser.AddFrame(c.frameSeconds), c.afterTen) << c.what;
  }
}

TEST(RenderScale, TheMedianDecidesSoOneHitchDoesNotStepDown) {
  RenderScaleChooser chooser(SmallWindow(), 1.0f);
  for (int i = 0; i < 9; ++i) chooser.AddFrame(0.012f);
  EXPECT_FLOAT_EQ(chooser.AddFrame(0.5f), 1.0f) << "one 500 ms frame among ten fast ones";
  RenderScaleChooser slow(SmallWindow(), 1.0f);
  for (int i = 0; i < 4; ++i) slow.AddFrame(0.012f);
  EXPECT_FLOAT_EQ(Feed(slow, 6, 0.040f), 0.9f) << "most of the window slow";
}

TEST(RenderScale, SettlesOnTheLargestScaleThatHoldsTheTargetWithoutHunting) {
  // Full-size frames of 40 ms: 0.6 gives 14.4 ms, 0.7 would give 19.6 ms; of 20 ms: 0.9 gives
  // 16.2 ms, inside the slack, and 1.0 is over it.
  struct Case {
    float fullFrameSeconds;
    float start;
    float settles;
  } cases[] = {{0.040f, 1.0f, 0.6f}, {0.040f, 0.5f, 0.6f}, {0.020f, 1.0f, 0.9f},
               {0.012f, 0.5f, 1.0f}, {0.100f, 1.0f, 0.5f}};
  for (const Case& c : cases) {
    RenderScaleChooser chooser(SmallWindow(), c.start);
    std::vector<float> seen;
    for (int window = 0; window < 40; ++window) {
      seen.push_back(Feed(chooser, 10, FrameAt(chooser.scale(), c.fullFrameSeconds)));
    }
    EXPECT_FLOAT_EQ(chooser.scale(), c.settles) << c.fullFrameSeconds << " s from " << c.start;
    // Settled within the first dozen windows and never left it again: no up-and-down.
    for (size_t i = 12; i < seen.size(); ++i)
      EXPECT_FLOAT_EQ(seen[i], c.settles) << "window " << i << " of a " << c.fullFrameSeconds << " s frame";
  }
}

TEST(RenderScale, NoiseAroundTheEdgeOfAStepDoesNotMakeItHunt) {
  // 0.7 costs 16.2 ms on average, swinging by 10 %; 0.8 would cost 21 ms: it must hold 0.7 or
  // below and change scale at most twice in 60 windows.
  RenderScaleChooser chooser(SmallWindow(), 0.7f);
  const float full = 0.033f;
  int changes = 0;
  float last = chooser.scale();
  for (int frame = 0; frame < 600; ++frame) {
    const float swing = (frame % 3 == 0 ? 1.1f : frame % 3 == 1 ? 0.9f : 1.0f);
    const float scale = chooser.AddFrame(FrameAt(chooser.scale(), full) * swing);
    if (scale != last) ++changes;
    last = scale;
  }
  EXPECT_LE(chooser.scale(), 0.7f);
  EXPECT_LE(changes, 2);
}

TEST(RenderScale, ResetAndBrokenReadingsDecideNothing) {
  RenderScaleChooser chooser(SmallWindow(), 1.0f);
  Feed(chooser, 9, 0.050f);
  chooser.Reset();  // a scene load: the slow frames before it are forgotten
  EXPECT_FLOAT_EQ(Feed(chooser, 9, 0.050f), 1.0f);
  for (float broken : {0.0f, -1.0f, std::numeric_limits<float>::infinity(), std::nanf("")})
    EXPECT_FLOAT_EQ(chooser.AddFrame(broken), 1.0f) << broken;
  EXPECT_FLOAT_EQ(chooser.AddFrame(0.050f), 0.9f) << "the tenth real frame decides";
}

// The player's fixed scale: snapped, kept through slow frames, and given back to the frame times
// (from the fixed scale) when the choice goes back to automatic.
TEST(RenderScale, AFixedScaleIgnoresFrameTimesUntilItIsReleased) {
  RenderScaleChooser chooser(SmallWindow());
  chooser.SetFixedScale(0.64f);
  EXPECT_TRUE(chooser.fixed());
  EXPECT_FLOAT_EQ(chooser.scale(), 0.6f);
  EXPECT_FLOAT_EQ(Feed(chooser, 30, 0.100f), 0.6f) << "slow frames leave a fixed scale alone";
  EXPECT_FLOAT_EQ(Feed(chooser, 30, 0.001f), 0.6f) << "and so do fast ones";

  chooser.SetFixedScale(0);
  EXPECT_FALSE(chooser.fixed());
  EXPECT_FLOAT_EQ(Feed(chooser, 9, 0.100f), 0.6f) << "the frames before the switch count for nothing";
  EXPECT_FLOAT_EQ(Feed(chooser, 1, 0.100f), 0.5f);
  chooser.SetFixedScale(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FALSE(chooser.fixed()) << "a broken value chooses from the frame times";
}

}  // namespace
}  // namespace tf::test
